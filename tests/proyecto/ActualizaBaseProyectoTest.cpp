// The companion-database step through the real dispatcher: its catalog pass
// over the shipped catalog and the work of each kind on MariaDB, its texts and
// boxes, a second run, and its statements as SQL Server and Access receive them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/ActualizaVersiones.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Error.h"
#include "proyecto/PruebaProyecto.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using pruebas::ColumnasDe;
using pruebas::DefinicionColumna;
using testing::ElementsAre;

// Each annex pass ends with a box showing this text; the tests queue one OK for each pass they
// expect to run.
const char* const kCierreAnexo = "La base de datos de Consultorio Anexo fue actualizada";
// On SQL Server this drop is expected twice around the catalog pass, and on Access it is counted.
const char* const kQuitaIndice = "DROP INDEX idxIdPerfil_IdOpcion ON tblAC_PlantillaMenus;";

// One run of the dispatcher as the window starts it, for the kinds ticked.
class Corrida {
public:
    // The log path comes from the bitacora so that whatever the run logs lands where the tests
    // read it back with registros().
    explicit Corrida(const std::string& nombreBD) {
        ventana.NombreBD = nombreBD;
        ventana.RutaLog = log.ruta();
    }

    // Every call builds a fresh PasosActualizador() table and returns the dispatcher's result; the
    // engine defaults to MySql, and versions are written like 500 for 5.0.0 and 993 for 9.9.3, as
    // the progress texts show.
    bool corre(std::vector<short> tipos, const std::string& cadena, short F, short T, MotorBD TipoBD = MotorBD::MySql) {
        return ActualizaVersiones(ventana, PasosActualizador(), {std::move(tipos), cadena, F, T, TipoBD, true, {}});
    }

    // The step's own texts (the catalog pass adds its lines below the opening text).
    std::vector<std::string> textos() const {
        // Texts containing '\r' (the catalog pass's lines) and the pass's closing text are
        // dropped, and a text equal to the one kept just before is kept once.
        std::vector<std::string> propios;
        for (const std::string& texto : operador.progressTexts()) {
            if (texto.find('\r') == std::string::npos && texto != "Base de datos generada..." &&
                (propios.empty() || propios.back() != texto)) {
                propios.push_back(texto);
            }
        }
        return propios;
    }

    // Each catalog pass shows "Base de datos generada..." once, so its count is the number of
    // passes run.
    long pasesDeCatalogo() const {
        const auto textos = operador.progressTexts();
        return std::count(textos.begin(), textos.end(), "Base de datos generada...");
    }

    // operador is declared before ventana because ventana is built from it and members are
    // constructed in declaration order.
    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    Bitacora log;
};

// Each table's name, columns and rows are joined into one text, so a second run that leaves the
// database as it was gives an identical string.
std::string Contenido(const testsupport::ScratchDatabase& db) {
    std::string todo;
    std::istringstream tablas(db.query("SHOW TABLES;"));
    for (std::string tabla; std::getline(tablas, tabla);) {
        todo += "== " + tabla + " " + ColumnasDe(db.name(), tabla) + "\n" + db.query("SELECT * FROM " + tabla + ";");
    }
    return todo;
}

class ProyectoMariaDB : public testing::Test {
protected:
    // Each test of this fixture runs with the shipped catalog in place through a CatalogFixture.
    ProyectoMariaDB() : programa(pruebas::CatalogoDistribuido()) {}

    testsupport::CatalogFixture programa;
};

TEST_F(ProyectoMariaDB, CentralAdministrationFromFiveZero) {
    testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_administrador.sql"));
    Corrida corrida(db.name());
    // Kind 11 from 5.0.0 to 9.9.3 must show only its opening and closing texts and no box.
    ASSERT_TRUE(corrida.corre({11}, db.connectionString(), 500, 993));
    EXPECT_THAT(corrida.textos(), ElementsAre("Revisando estructura para versión 5.0.0...",
                                              "Estructura modificada a versión 9.9.3."));
    EXPECT_TRUE(corrida.operador.boxes().empty());

    // 7.0 (the service user, the trigger row), 8.0 below 7.0 (the branch addresses), 8.9.
    EXPECT_EQ(db.query("SELECT ESTATUS_USUARIO, PASW_USUARIO FROM tblAC_Usuarios WHERE Id_Usuario='CORVANT';"),
              "0\tRk7TmWq2NvA=\n");
    EXPECT_EQ(db.query("SELECT * FROM tblAC_DpDisparador;"), "3\t0\t01:00:00\t0\t0\t0\n");
    // Ordered by Version_Dp, the first row has empty address and database and the second gets the
    // branch address.
    EXPECT_EQ(db.query("SELECT IP_Dp, BD_Dp FROM tblAC_Dependencias ORDER BY Version_Dp;"),
              "\t\n192.168.0.10\tsuc_merida\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_Paquetes WHERE Envio_Recep=1 OR XML_Contenido IS NULL;"), "0\n");
    EXPECT_EQ(db.query("SELECT Fecha_Crea FROM tblAC_Paquetes WHERE Fecha='2024-08-02';"), "2024-08-01\n");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Usuarios", "Passw_Usuario"), "varchar(60) NO");
    // The template index is gone; the drop after the catalog pass, finding nothing to drop, sends nothing.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" + db.name() +
                       "' AND INDEX_NAME='idxIdPerfil_IdOpcion';"),
              "0\n");
    // An empty log means no statement of the step failed.
    EXPECT_TRUE(corrida.log.registros().empty());

    // Again from 6.3, the start a central-administration database without a version reads as.
    const std::string antes = Contenido(db);
    Corrida segunda(db.name());
    ASSERT_TRUE(segunda.corre({11}, db.connectionString(), 630, 993));
    // The second run from 630 must leave every table's columns and rows unchanged.
    EXPECT_EQ(Contenido(db), antes);
    EXPECT_TRUE(segunda.log.registros().empty());
}

TEST_F(ProyectoMariaDB, CentralAdministrationFromSixThreeSkipsTheSevenZeroPass) {
    testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_administrador.sql"));
    Corrida corrida(db.name());
    ASSERT_TRUE(corrida.corre({11}, db.connectionString(), 630, 993));
    // Starting at 630 leaves the service user and the trigger table as the fixture had them,
    // unlike the run from 500 above.
    EXPECT_EQ(db.query("SELECT ESTATUS_USUARIO, PASW_USUARIO FROM tblAC_Usuarios WHERE Id_Usuario='CORVANT';"),
              "1\tclave-anterior\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_DpDisparador;"), "0\n");
    EXPECT_EQ(db.query("SELECT Sede, IP_Dp FROM tblAC_Dependencias ORDER BY Version_Dp;"),
              "NULL\t\nMérida\t192.168.0.10\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_Paquetes WHERE Envio_Recep=4;"), "2\n");
}

// Kind 12 fills its settings even when the start and end version are both 9.9.3, and a second run
// from 500 finds nothing more to change.
TEST_F(ProyectoMariaDB, BranchFillsItsSettingsAtAnyVersionAndASecondRunChangesNothing) {
    testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_dependencia.sql"));
    Corrida corrida(db.name());
    ASSERT_TRUE(corrida.corre({12}, db.connectionString(), 993, 993));
    EXPECT_EQ(db.query("SELECT * FROM tblDp_Config ORDER BY CC_Timer, Dp_NVE;"),
              "0\t0\t0\t0\t0\t30\n1\t1\t0\t1\t1\t30\n1\t0\t1\t0\t1\t45\n");
    EXPECT_THAT(corrida.textos(), ElementsAre("Revisando estructura para versión 9.9.3...",
                                              "Estructura modificada a versión 9.9.3."));
    EXPECT_TRUE(corrida.log.registros().empty());

    const std::string antes = Contenido(db);
    Corrida segunda(db.name());
    ASSERT_TRUE(segunda.corre({12}, db.connectionString(), 500, 993));
    EXPECT_EQ(Contenido(db), antes);
}

// Each case pairs a start with the passes it should run: from 500 three, from 910 two, from 911
// one, from 993 none; e.g. 910 gets two boxes and 1 + 2 = 3 catalog passes.
TEST_F(ProyectoMariaDB, ClinicAnnexRunsThePassesItsVersionsCallFor) {
    struct Caso {
        short F, T;
        int cierres;  // closing boxes, one per pass that ran
    };
    for (const Caso& caso : {Caso{500, 993, 3}, Caso{910, 993, 2}, Caso{911, 993, 1}, Caso{993, 993, 0}}) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_consultorio_v50.sql"));
        Corrida corrida(db.name());
        // Exactly one OK is queued per expected pass, since a box without an answer and an answer
        // never used both fail the test.
        for (int i = 0; i < caso.cierres; ++i) corrida.operador.answerNextBox(platform::vbOK, kCierreAnexo);
        ASSERT_TRUE(corrida.corre({10}, db.connectionString(), caso.F, caso.T));
        EXPECT_EQ(corrida.operador.boxes().size(), static_cast<size_t>(caso.cierres));
        // The step's own catalog pass, then one more in each annex pass.
        EXPECT_EQ(corrida.pasesDeCatalogo(), 1 + caso.cierres);
        EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 9.9.3.");
        // The column checks tie each change to its start: the Folio columns only from 500,
        // Id_Serial up to 910, Ingred_Activo up to 992.
        EXPECT_EQ(ColumnasDe(db.name(), "tblHistorialRecetas") == "Folio_Pedido Folio_Venta", caso.F == 500);
        EXPECT_EQ(db.query("SELECT Id_Serial FROM tblConsultorios;") == "0\n5\n", caso.F <= 910);
        EXPECT_EQ(db.query("SELECT Ingred_Activo FROM tblConfiguracionImpresion;") == "0\n1\n", caso.F <= 992);
    }
}

TEST_F(ProyectoMariaDB, ClinicAnnexASecondRunChangesNothing) {
    testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_consultorio_v50.sql"));
    Corrida primera(db.name());
    for (int i = 0; i < 3; ++i) primera.operador.answerNextBox(platform::vbOK, kCierreAnexo);
    ASSERT_TRUE(primera.corre({10}, db.connectionString(), 500, 993));
    EXPECT_EQ(DefinicionColumna(db.name(), "tblPersonas", "Nombre"), "varchar(100) NO");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblConceptosCA", "Desc_Concepto"), "varchar(30) NO");

    const std::string antes = Contenido(db);
    Corrida segunda(db.name());
    // The second run queues three boxes again because from 500 the three passes run again and each
    // shows its closing box.
    for (int i = 0; i < 3; ++i) segunda.operador.answerNextBox(platform::vbOK, kCierreAnexo);
    ASSERT_TRUE(segunda.corre({10}, db.connectionString(), 500, 993));
    EXPECT_EQ(Contenido(db), antes);
    EXPECT_TRUE(segunda.log.registros().empty());
}

TEST_F(ProyectoMariaDB, ACatalogPassThatCannotFindTheDatabaseStopsTheRunAtThatStep) {
    testsupport::ScratchDatabase db(pruebas::LeeFixture("proyecto_dependencia.sql"));
    // The run's database name differs from the scratch database's, so the catalog pass cannot find
    // it and the run stops at kind 12 with two boxes.
    Corrida corrida("otra_base");
    corrida.operador.answerNextBox(platform::vbOK, "La base de datos no existe...");
    corrida.operador.answerNextBox(platform::vbOK, "La actualización se detuvo en BD Dependencia antes de la versión");
    EXPECT_FALSE(corrida.corre({12, 10}, db.connectionString(), 500, 993));
    EXPECT_EQ(corrida.operador.boxes().size(), 2u);
    EXPECT_THAT(corrida.textos(), ElementsAre("Revisando estructura para versión 5.0.0..."));
    // The CC_Timer NULL row left in place shows the branch fill never ran, and kind 10 never
    // started.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblDp_Config WHERE CC_Timer IS NULL;"), "1\n");
}

TEST(ProyectoTexto, CentralAdministrationOnSqlServerDropsTheIndexAroundItsCatalogPass) {
    // A one-line catalog at 9.9.3 replaces the shipped one; the scripted sp_helpindex answer lists
    // the index, so the drop is sent.
    testsupport::CatalogFixture programa("version 993\n");
    testsupport::RecordingServer servidor;
    servidor.answer("EXEC sp_helpindex tblAC_PlantillaMenus;",
                    testsupport::table({"index_name"}, {{std::string("idxIdPerfil_IdOpcion")}}));
    Corrida corrida("suite");
    ASSERT_TRUE(corrida.corre({11}, pruebas::kCadenaSqlServer, 500, 993, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    // At least eleven statements are needed for the index checks below to be in range.
    ASSERT_GE(sql.size(), 11u);
    // The run keeps the version it starts from before any step, and drops it once done.
    EXPECT_THAT(std::vector<std::string>(sql.begin(), sql.begin() + 3),
                ElementsAre("EXEC sp_tables;", "CREATE TABLE tblActualizacionEnCurso (VER_INICIAL SMALLINT NOT NULL);",
                            "INSERT INTO tblActualizacionEnCurso (VER_INICIAL) VALUES (500);"));
    EXPECT_THAT(std::vector<std::string>(sql.begin() + 3, sql.begin() + 10),
                ElementsAre("EXEC sp_tables;",  // the pass can run
                            "EXEC sp_helpindex tblAC_PlantillaMenus;", kQuitaIndice, "EXEC sp_tables;",
                            "EXEC sp_helpindex tblAC_PlantillaMenus;", kQuitaIndice,
                            "ALTER TABLE tblAC_Menus ALTER COLUMN Id_Usuario VARCHAR(30) NOT NULL;"));  // 7.0
    // The last fill of 8.9 comes just before the kept version's table is dropped.
    EXPECT_EQ(sql[sql.size() - 2], "UPDATE tblAC_Paquetes SET XML_Contenido='' WHERE XML_Contenido IS NULL;");  // 8.9
    EXPECT_EQ(sql.back(), "DROP TABLE tblActualizacionEnCurso;");
    // The kept version's two, the check's, the first for the drop, the catalog pass's, the step's second.
    EXPECT_EQ(servidor.connections().size(), 6u);
}

TEST(ProyectoTexto, AConnectionTheOperatorCancelsStopsTheStepBeforeTheDrop) {
    testsupport::CatalogFixture programa("version 993\n");
    testsupport::RecordingServer servidor;
    // Every open fails; the operator cancels the retry box and acknowledges the box that follows.
    servidor.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    Corrida corrida("suite");
    corrida.operador.answerNextBox(platform::vbCancel, "Unable to connect");
    corrida.operador.answerNextBox(platform::vbOK, "No fue posible abrir la base de datos \"suite\"");
    // The companion step alone: the run's own opening, which keeps the starting version, is left out.
    const TablaPasos soloPasos{PasosActualizador().Filas, PasosActualizador().Proyecto};
    EXPECT_FALSE(ActualizaVersiones(corrida.ventana, soloPasos,
                                    {{11}, pruebas::kCadenaSqlServer, 630, 993, MotorBD::SqlServer, true, {}}));
    EXPECT_TRUE(corrida.log.registros().empty());
    EXPECT_TRUE(servidor.statements().empty());
    // The first box offers retry and cancel, which is why cancelling stops the step.
    EXPECT_EQ(corrida.operador.boxes()[0].style, platform::vbRetryCancel);
}

TEST(ProyectoTexto, BranchOnSqlServerLogsAFillWhoseColumnIsMissing) {
    testsupport::CatalogFixture programa("version 993\n");
    testsupport::RecordingServer servidor;
    // A failing fill is logged once under the step's heading and the run still returns true, going
    // on to later fills and the closing drop.
    servidor.fail("UPDATE tblDp_Config SET Dp_NVE=0 WHERE (Dp_NVE IS NULL);",
                  testsupport::sqlServerError("42S22", 207, "Invalid column name 'Dp_NVE'."));
    Corrida corrida("suite");
    ASSERT_TRUE(corrida.corre({12}, pruebas::kCadenaSqlServer, 500, 993, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    ASSERT_EQ(sql.size(), 11u);
    // Statements 0 to 2 keep the starting version, as in the test above.
    EXPECT_EQ(sql[3], "EXEC sp_tables;");  // the catalog pass
    EXPECT_EQ(sql[9], "UPDATE tblDp_Config SET CC_Timer=30 WHERE (CC_Timer IS NULL) OR (CC_Timer=0);");
    EXPECT_EQ(sql[10], "DROP TABLE tblActualizacionEnCurso;");
    ASSERT_EQ(corrida.log.registros().size(), 1u);
    EXPECT_EQ(corrida.log.registros()[0].encabezado, "Error en Actualiza BD :");
}

TEST(ProyectoTexto, OnAccessThereIsNoCatalogPassButTheWorkOfEachKindRuns) {
    // The predicate accepts every connection string, so statements sent over the Access string are
    // recorded too.
    testsupport::RecordingServer servidor([](const std::string&) { return true; });
    const std::string cadena = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Datos\\Suite.mdb;User Id=Admin;Password=";
    Corrida corrida("");
    for (int i = 0; i < 3; ++i) corrida.operador.answerNextBox(platform::vbOK, kCierreAnexo);
    ASSERT_TRUE(corrida.corre({11, 12, 10}, cadena, 500, 993, MotorBD::Access));
    EXPECT_EQ(corrida.pasesDeCatalogo(), 0);
    const auto& sql = servidor.statements();
    // On Access a column length change uses TEXT(n) and no NOT NULL.
    EXPECT_THAT(sql, testing::Contains("ALTER TABLE tblAC_Menus ALTER COLUMN Id_Usuario TEXT(30);"));
    EXPECT_THAT(sql, testing::Contains("UPDATE tblDp_Config SET Enviar_DEV=0 WHERE (Enviar_DEV IS NULL);"));
    EXPECT_THAT(sql, testing::Contains("ALTER TABLE tblPersonas ALTER COLUMN Nombre TEXT(100);"));
    // With no catalog pass on Access, the index drop is still sent twice.
    EXPECT_EQ(std::count(sql.begin(), sql.end(), std::string(kQuitaIndice)), 2);
}

}  // namespace
