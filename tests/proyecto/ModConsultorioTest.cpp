// The clinic-annex passes: on MariaDB with the shipped catalog (the data they
// change, their boxes), and as SQL Server and Access receive them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/modConsultorio.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Error.h"
#include "proyecto/PruebaProyecto.h"
#include "support/CatalogFixture.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using pruebas::ColumnasDe;
using pruebas::DefinicionColumna;
using testing::ElementsAre;

// The text of the information box each pass shows when it finishes.
const char* const kCierre = "La base de datos de Consultorio Anexo fue actualizada";
// The text of the exclamation box shown when the catalog pass fails.
const char* const kFalloCatalogo = "No es posible actualizar estructura de la Base de Datos de Consultorio Anexo";

// An error that escapes the catalog pass: the pass's last yield fails.
class OperadorQueFallaAlFinDelCatalogo : public testsupport::ScriptedOperator {
public:
    // The base class records the yield first, then the error is thrown once the progress reads
    // "Base de datos generada...", so the failure happens at the catalog pass's last yield.
    void DoEvents() override {
        ScriptedOperator::DoEvents();
        if (Progress() == "Base de datos generada...") throw platform::Error(-2147467259, "falla de prueba");
    }
};

// Each test starts from the shipped catalog and the 5.0 seed; the scripted operator answers boxes
// from a queue and records their style, title and text.
class PasesConsultorio : public testing::Test {
protected:
    PasesConsultorio()
        : programa(pruebas::CatalogoDistribuido()), db(pruebas::LeeFixture("proyecto_consultorio_v50.sql")) {}

    // Queues an OK for the closing box; each successful pass shows exactly one.
    static void esperaCierre(testsupport::ScriptedOperator& operadorDelPase) {
        operadorDelPase.answerNextBox(platform::vbOK, kCierre);
    }

    // Dumps of the six tables these passes fill, joined into one string so a test can compare
    // before and after.
    std::string contenido() const {
        return db.query("SELECT * FROM tblConfiguracionImpresion;") + db.query("SELECT * FROM tblHistorialRecetas;") +
               db.query("SELECT * FROM tblPersonas;") + db.query("SELECT * FROM tblConceptosCA;") +
               db.query("SELECT * FROM tblMedicos;") + db.query("SELECT * FROM tblConsultorios;");
    }

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
    testsupport::ScriptedOperator operador;
    Bitacora log;
};

TEST_F(PasesConsultorio, FiveZeroFillsDropsWidensAndClosesWithItsBox) {
    esperaCierre(operador);
    // The pass opens its own connection from the string and takes no log path, so errors from this
    // pass leave no record.
    ModificarEstructura50_CA(db.connectionString(), MotorBD::MySql, db.name(), operador);

    // A successful catalog pass shows no box, so the only one is the closing box.
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].style, platform::vbInformation);
    EXPECT_EQ(operador.boxes()[0].title, "Actualizador");
    // The pointer is back at the default once the pass ends.
    EXPECT_EQ(operador.pointer(), platform::vbDefault);
    // Its catalog pass ran first.
    EXPECT_THAT(operador.progressTexts(), testing::Contains("Base de datos generada..."));

    // Folio_NV has been dropped, leaving the two remaining folio columns.
    EXPECT_EQ(ColumnasDe(db.name(), "tblHistorialRecetas"), "Folio_Pedido Folio_Venta");
    EXPECT_EQ(ColumnasDe(db.name(), "tblConfiguracionImpresion"),
              "Especialidad Institucion Logo_Facultad Codigo_Producto Precio_Receta Ingred_Activo");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblPersonas", "Nombre"), "varchar(100) NO");
    // Ingred_Activo stays NULL in the first row, because only the 9.9.2 pass fills it.
    EXPECT_EQ(db.query("SELECT * FROM tblConfiguracionImpresion;"), "0\t1\t0\t0\t1\tNULL\n1\t0\t1\t0\t0\t1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblHistorialRecetas;"), "\tV-100\nP-7\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblPersonas;"), "María José Hernández Núñez\nJuan Pérez\n");
    EXPECT_EQ(db.query("SELECT * FROM tblConceptosCA;"), "Consulta general\t0\nCuración\t1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblMedicos;"), "\tPediatría\nUNAM\t\n");
    // Id_Serial stays NULL here, because the 9.1 pass is the one that fills it.
    EXPECT_EQ(db.query("SELECT * FROM tblConsultorios;"), "\t\tNULL\nCalle 60 #123, Mérida\tP-7\t5\n");

    // A second run changes nothing: the drops fail silently, the change sets the same type again.
    const std::string antes = contenido();
    // A new operator keeps this run's boxes apart from the first run's.
    testsupport::ScriptedOperator segundo;
    esperaCierre(segundo);
    ModificarEstructura50_CA(db.connectionString(), MotorBD::MySql, db.name(), segundo);
    EXPECT_EQ(contenido(), antes);
    EXPECT_EQ(DefinicionColumna(db.name(), "tblPersonas", "Nombre"), "varchar(100) NO");
}

// A concept longer than the new width blocks the cut to 30, and the pass logs it and still fills
// the serials.
TEST_F(PasesConsultorio, NineOneNeverCutsAConceptAndStillFillsTheSerials) {
    // This description is 37 characters, more than the 30 the change would allow.
    db.exec("INSERT INTO tblConceptosCA VALUES ('Consulta de especialidad en pediatría', 1);");
    esperaCierre(operador);
    ModificarEstructura91_CA(db.connectionString(), MotorBD::MySql, db.name(), operador, log.ruta());
    EXPECT_EQ(DefinicionColumna(db.name(), "tblConceptosCA", "Desc_Concepto"), "varchar(50) YES");
    EXPECT_EQ(db.query("SELECT MAX(CHAR_LENGTH(Desc_Concepto)) FROM tblConceptosCA;"), "37\n");
    EXPECT_EQ(db.query("SELECT Id_Serial FROM tblConsultorios;"), "0\n5\n");
    // The heading ends with the number after "Consultorio Anexo: ", with no " :" before it.
    EXPECT_THAT(pruebas::EncabezadosBitacora(log.ruta()),
                ElementsAre("Error en ModificarEstructura91... Consultorio Anexo: " +
                            std::to_string(migraciones::kErrCambioRecortaria)));
}

// On the seed no concept exceeds 30 characters, so the change goes through and makes the column
// NOT NULL.
TEST_F(PasesConsultorio, NineOneAndNineNineTwoOnTheSeed) {
    esperaCierre(operador);
    ModificarEstructura91_CA(db.connectionString(), MotorBD::MySql, db.name(), operador, log.ruta());
    EXPECT_EQ(DefinicionColumna(db.name(), "tblConceptosCA", "Desc_Concepto"), "varchar(30) NO");
    EXPECT_EQ(db.query("SELECT Id_Serial FROM tblConsultorios;"), "0\n5\n");

    esperaCierre(operador);
    ModificarEstructura992_CA(db.connectionString(), MotorBD::MySql, db.name(), operador, log.ruta());
    // 9.9.2 replaces the NULL Ingred_Activo with 0 and keeps the 1.
    EXPECT_EQ(db.query("SELECT Ingred_Activo FROM tblConfiguracionImpresion;"), "0\n1\n");
    // One closing box per pass, both on the same operator.
    EXPECT_EQ(operador.boxes().size(), 2u);
    EXPECT_TRUE(pruebas::EncabezadosBitacora(log.ruta()).empty());
}

// When the named database is not found, the catalog pass shows its own box and the pass stops
// there, with no closing box and no data changed.
TEST_F(PasesConsultorio, ACatalogPassThatCannotFindTheDatabaseEndsThePassWithoutABoxOfItsOwn) {
    const std::string antes = contenido();
    // The 5.0 pass takes no log path, so that lambda discards the one it receives.
    for (auto pase : {+[](testsupport::ScriptedOperator& o, const std::string& cadena, const std::string& ruta) {
                          ModificarEstructura50_CA(cadena, MotorBD::MySql, "otra_base", o);
                          (void)ruta;
                      },
                      +[](testsupport::ScriptedOperator& o, const std::string& cadena, const std::string& ruta) {
                          ModificarEstructura91_CA(cadena, MotorBD::MySql, "otra_base", o, ruta);
                      }}) {
        testsupport::ScriptedOperator operadorPase;
        operadorPase.answerNextBox(platform::vbOK, "La base de datos no existe...");
        pase(operadorPase, db.connectionString(), log.ruta());
        EXPECT_EQ(operadorPase.boxes().size(), 1u);
    }
    EXPECT_EQ(contenido(), antes);
}

TEST_F(PasesConsultorio, AConnectionThatCannotOpenLeavesThePassWithoutABox) {
    // Engine 2 has no catalog pass: the pass goes straight to its connection.
    EXPECT_NE(testsupport::errorNumber([&] {
                  // The open fails and its error escapes the pass, so errorNumber sees a non-zero
                  // number.
                  ModificarEstructura992_CA("DSN=no_existe_este_origen", MotorBD::Access, db.name(), operador, log.ruta());
              }),
              0);
    // The pass fails before showing any box.
    EXPECT_TRUE(operador.boxes().empty());
}

// After a failed catalog pass, 5.0 reports it with its own box and goes on to its changes and its
// closing box, while 9.1 stops after the report.
TEST_F(PasesConsultorio, AFailedCatalogPassIsReportedAndOnlyTheFiveZeroPassGoesOn) {
    OperadorQueFallaAlFinDelCatalogo cincoCero;
    cincoCero.answerNextBox(platform::vbOK, kFalloCatalogo);
    cincoCero.answerNextBox(platform::vbOK, kCierre);
    ModificarEstructura50_CA(db.connectionString(), MotorBD::MySql, db.name(), cincoCero);
    // Failure boxes use the exclamation style and a title different from the closing box's.
    EXPECT_EQ(cincoCero.boxes()[0].style, platform::vbExclamation);
    EXPECT_EQ(cincoCero.boxes()[0].title, "Actualización");
    EXPECT_EQ(ColumnasDe(db.name(), "tblHistorialRecetas"), "Folio_Pedido Folio_Venta");

    OperadorQueFallaAlFinDelCatalogo nueveUno;
    // The hourglass is set beforehand to show that the failed 9.1 pass still puts the default
    // pointer back.
    nueveUno.SetMousePointer(platform::vbHourglass);
    nueveUno.answerNextBox(platform::vbOK, kFalloCatalogo);
    ModificarEstructura91_CA(db.connectionString(), MotorBD::MySql, db.name(), nueveUno, log.ruta());
    EXPECT_EQ(nueveUno.boxes().size(), 1u);
    EXPECT_EQ(nueveUno.pointer(), platform::vbDefault);
    // 9.1 stopped before its fill, so the NULL serial remains.
    EXPECT_EQ(db.query("SELECT Id_Serial FROM tblConsultorios;"), "NULL\n5\n");
}

TEST(PasesConsultorioTexto, NineOneOnSqlServerLogsARefusedChangeAndStillFills) {
    // The catalog fixture here declares version 993 instead of the shipped catalog.
    testsupport::CatalogFixture programa("version 993\n");
    testsupport::RecordingServer servidor;
    Bitacora log;
    testsupport::ScriptedOperator operador;
    const std::string cambio = "ALTER TABLE tblConceptosCA ALTER COLUMN Desc_Concepto VARCHAR(30) NOT NULL;";
    servidor.fail(cambio, testsupport::sqlServerError("42000", 5074, "The index depends on column 'Desc_Concepto'."));
    operador.answerNextBox(platform::vbOK, kCierre);
    ModificarEstructura91_CA(pruebas::kCadenaSqlServer, MotorBD::SqlServer, "suite", operador, log.ruta());

    const auto& sql = servidor.statements();
    ASSERT_GE(sql.size(), 3u);
    // The first statement and the extra connection counted below come from the catalog pass; the
    // pass itself opens the second.
    EXPECT_EQ(sql.front(), "EXEC sp_tables;");  // its catalog pass, on a connection of its own
    EXPECT_THAT(std::vector<std::string>(sql.end() - 2, sql.end()),
                ElementsAre(cambio, "UPDATE tblConsultorios SET Id_Serial=0 WHERE Id_Serial IS NULL;"));
    EXPECT_EQ(servidor.connections().size(), 2u);
    // A refusal from the server is logged under the command-error number, not the truncation
    // number.
    EXPECT_THAT(pruebas::EncabezadosBitacora(log.ruta()),
                ElementsAre("Error en ModificarEstructura91... Consultorio Anexo: " +
                            std::to_string(pruebas::kErrorEnComando)));
}

TEST(PasesConsultorioTexto, OnAccessThereIsNoCatalogPassAndTheChangesUseAccessTypes) {
    testsupport::RecordingServer servidor([](const std::string&) { return true; });
    Bitacora log;
    testsupport::ScriptedOperator operador;
    const std::string cadena = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Consultorio\\Anexo.mdb;User Id=Admin;Password=";
    operador.answerNextBox(platform::vbOK, kCierre);
    // The database name is empty because Access has no catalog pass to look it up.
    ModificarEstructura50_CA(cadena, MotorBD::Access, "", operador);
    operador.answerNextBox(platform::vbOK, kCierre);
    ModificarEstructura91_CA(cadena, MotorBD::Access, "", operador, log.ruta());
    operador.answerNextBox(platform::vbOK, kCierre);
    ModificarEstructura992_CA(cadena, MotorBD::Access, "", operador, log.ruta());

    // Each of the three passes opens one connection with the same string.
    EXPECT_EQ(servidor.connections(), std::vector<std::string>(3, cadena));
    const auto& sql = servidor.statements();
    // 16 statements come from 5.0, 2 from 9.1 (the change and the serial fill) and 1 from 9.9.2.
    ASSERT_EQ(sql.size(), 16u + 2u + 1u);
    EXPECT_EQ(sql[0], "UPDATE tblConfiguracionImpresion SET Ruta_Logo='' WHERE Ruta_Logo IS NULL;");
    EXPECT_EQ(sql[3], "ALTER TABLE tblHistorialRecetas DROP COLUMN Folio_NV;");
    EXPECT_EQ(sql[4], "ALTER TABLE tblPersonas ALTER COLUMN Nombre TEXT(100);");
    EXPECT_EQ(sql[6], "UPDATE tblConceptosCA SET Imprimir_Concepto = 0 WHERE Imprimir_Concepto IS NULL;");
    EXPECT_EQ(sql[15], "UPDATE tblConsultorios SET Pedido = '' WHERE Pedido IS NULL;");
    // Index 16 is the first 9.1 statement; its serial fill follows at 17.
    EXPECT_EQ(sql[16], "ALTER TABLE tblConceptosCA ALTER COLUMN Desc_Concepto TEXT(30);");
    EXPECT_EQ(sql[18], "UPDATE tblConfiguracionImpresion SET Ingred_Activo=0 WHERE Ingred_Activo IS NULL;");
    EXPECT_EQ(operador.boxes().size(), 3u);
}

}  // namespace
