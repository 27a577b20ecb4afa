// The first stretch of the version chain end to end: the real dispatcher, the
// steps 5.0 to 5.2 with their catalog passes over the shipped catalog, the
// migrations and the airtime refresh, on the 5.0 seed database in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/ActualizaVersiones.h"
#include "console/PasosVersion.h"
#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/version5/modVersion50.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "support/CatalogFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::HasSubstr;

using pruebas::CatalogoDistribuido;
using pruebas::Contenido;
using pruebas::Corrida;

class CadenaVersion5 : public testing::Test {
protected:
    CadenaVersion5() : programa(CatalogoDistribuido()), db(pruebas::SemillaV50()) {}

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion5, FromTheSeedToVersion520) {
    Corrida corrida(db);
    ASSERT_TRUE(corrida.corre(500, 520));
    EXPECT_THAT(corrida.pasos(), ElementsAre("5.0", "5.1", "5.2"));
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 5.2");
    EXPECT_TRUE(corrida.operador.boxes().empty());

    // The version rows: one row, the last written.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "520\t0\n");

    // 5.0: the settings moved, the company's retired columns gone, widths, fills, tax types.
    EXPECT_EQ(db.query("SELECT COD_SUCU, FACT_MOSTRA, CAMP_REDN, LIM_RENVTA, MOD_FECPED, TC_IDSITIO, TC_KEY, "
                       "TC_EMPRESA, TA_ACT, TA_TIENDA, TA_URL, TA_FTP FROM tblParametrosGenerales;"),
              "CEN\t1\t1\t25\t1\tsitio\\pruebas\tK3Y-2010\tCafé Ñandú\t1\t501\t" +
                  std::string(migraciones::kDireccionTiempoAire) + "\t\\\\servidor\\tiempoaire\n");
    // The company keeps its own columns (and those later catalogs add) and loses the retired ones.
    const std::string columnasEmpresa = " " + pruebas::ColumnasDe(db.name(), "tblEmpresa") + " ";
    for (const char* conservada : {"COD_EMPRESA", "NOM_EMP", "FEC_INI", "TC_KEY", "TC_EMPRESA"}) {
        EXPECT_THAT(columnasEmpresa, HasSubstr(std::string(" ") + conservada + " "));
    }
    for (const char* retirada :
         {"COD_SUCU", "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN", "CAD_ACT", "DIAS_CAD", "HORAS_CAD",
          "LIM_RENVTA", "MOD_FECPED", "CP_RESTPRES", "LDV_CLIENTE", "LDA", "LDC_TIPODOC", "LDC_MONEDA",
          "LDC_SUCURSAL", "LDC_PRESUP", "TC_SERVICIO", "TC_IDSITIO", "TA_ACT", "TA_AGR", "TA_IMPTO", "TA_GRUPO",
          "TA_CADENA", "TA_TIENDA", "TA_URL", "TA_FTP", "TA_SALDO", "CFD_FACT", "CFD_NCRE", "CFD_NCAR"}) {
        EXPECT_THAT(columnasEmpresa, testing::Not(HasSubstr(std::string(" ") + retirada + " ")));
    }
    EXPECT_EQ(db.query("SELECT FEC_INI FROM tblEmpresa;"), "0000-00-00\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "NOM_CLI"), "varchar(100) NO");
    EXPECT_EQ(db.query("SELECT NOM_CLI, FEC_ALTA FROM tblCatClientes ORDER BY COD_CLI;"),
              "José Núñez Peña\t0000-00-00\nComercializadora del Bajío\t2009-11-30\n");
    EXPECT_EQ(db.query("SELECT COD_IMP, TIPO_IMP FROM tblImpuestos ORDER BY COD_IMP;"),
              "0\t0\n1\t1\n2\t2\n3\t1\n4\t1\n5\t1\n");
    EXPECT_EQ(db.query("SELECT MUN_CID FROM tblCiudad ORDER BY COD_CID;"), "Mérida\nLeón de los Aldama\n\n");

    // 5.1: TA_SALDO dropped, the menu option for profiles 0 to 3 and the users of types 0 and 1.
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), testing::Not(HasSubstr("TA_SALDO")));
    EXPECT_EQ(db.query("SELECT COD_PERFIL, NOMBRE_OPCION FROM tblPlantillaMenus WHERE ORDEN_MENU=178 "
                       "ORDER BY COD_PERFIL;"),
              "0\tmnuTabAreaSurt\n1\tmnuTabAreas\n2\tmnuTabAreaSurt\n3\tmnuTabAreaSurt\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPV WHERE ORDEN_MENU=178 ORDER BY COD_USUARIO;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\n");

    // 5.2: the retired tables and column gone, the fiscal folio at 17, the flags filled.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblListasSeleccionables"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblModificadores"), "");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFacturaElectronica", "FOLIO_FISCAL"), "varchar(17) NO");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblFacturaElectronica"), testing::Not(HasSubstr("RUTA_PDF")));
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCajas WHERE LIMITE_ALERTA IS NULL;"), "0\n");

    // The airtime password was never cut: each change that would have cut it is in the log.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(20) YES");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas ORDER BY COD_CAJ;"), "secreta\n\nclave#larga1\n");

    std::vector<std::string> encabezados;
    for (const auto& registro : corrida.log.registros()) {
        encabezados.push_back(registro.encabezado + std::to_string(registro.numero));
    }
    const std::string recortaria = std::to_string(migraciones::kErrCambioRecortaria);
    EXPECT_THAT(encabezados,
                ElementsAre("Error en ModificarEstructura50 (Sin Tovrin.mdb) :" + recortaria,
                            "Error en ModificarEstructura52 :" + recortaria));
}

TEST_F(CadenaVersion5, ASecondRunFromTheResultChangesNothing) {
    {
        Corrida primera(db);
        ASSERT_TRUE(primera.corre(500, 520));
    }
    const std::string antes = Contenido(db);
    Corrida segunda(db);
    segunda.corre(520, 520);
    EXPECT_TRUE(segunda.pasos().empty());
    EXPECT_EQ(Contenido(db), antes);
    EXPECT_TRUE(segunda.log.registros().empty());
}

// A setting that cannot be carried (the parameters table refuses its row)
// ends the run at 5.0 with a box naming it, before version 500 and with the
// company columns kept; once the cause is mended, the next run completes the copy.
TEST_F(CadenaVersion5, AnIncompleteCopyEndsTheRunAndTheNextRunCompletesIt) {
    // CXC_CENTRAL 7 shows whether the version row was written again.
    db.exec("UPDATE tblVersion SET CXC_CENTRAL=7;"
            "CREATE TRIGGER trgSinFila BEFORE INSERT ON tblParametrosGenerales FOR EACH ROW SIGNAL SQLSTATE '45000';");
    {
        Corrida primera(db);
        primera.operador.answerNextBox(platform::vbOK, "TA_URL, TA_FTP, TC_KEY, TC_EMPRESA.");
        EXPECT_FALSE(primera.corre(500, 520));
        EXPECT_THAT(primera.pasos(), ElementsAre("5.0"));
        ASSERT_EQ(primera.operador.boxes().size(), 1u);
        EXPECT_THAT(primera.operador.boxes()[0].title, HasSubstr("Error al actualizar"));
    }
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "500\t7\n");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr("FACT_MOSTRA"));

    db.exec("DROP TRIGGER trgSinFila;");
    Corrida segunda(db);
    ASSERT_TRUE(segunda.corre(500, 520));
    EXPECT_TRUE(segunda.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT COUNT(*), MIN(FACT_MOSTRA), MIN(TC_IDSITIO) FROM tblParametrosGenerales;"),
              "1\t1\tsitio\\pruebas\n");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr("FACT_MOSTRA")));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "520\n");
}

// An existing parameters row lacking setting columns: 5.0 alone writes
// nothing and ends incomplete; the next run's 5.0 step adds the columns before
// its catalog pass, holding the company's settings.
TEST_F(CadenaVersion5, AnIncompleteCopyIsCompletedOnceTheStepAddsTheMissingColumns) {
    db.exec("ALTER TABLE tblParametrosGenerales DROP COLUMN DIAS_CAD, DROP COLUMN TA_FTP;"
            "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('NTE');");
    {
        platform::Connection cn;
        cn.Open(db.connectionString());
        Bitacora log;
        EXPECT_THROW(ModificarEstructura50(cn, MotorBD::MySql, 500, log.ruta()), platform::Error);
    }
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr("DIAS_CAD"));
    EXPECT_EQ(db.query("SELECT COD_SUCU, HORAS_CAD FROM tblParametrosGenerales;"), "NTE\tNULL\n");

    Corrida corrida(db);
    ASSERT_TRUE(corrida.corre(500, 500));
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT COD_SUCU, HORAS_CAD, DIAS_CAD, TA_FTP FROM tblParametrosGenerales;"),
              "CEN\t12\t30\t\\\\servidor\\tiempoaire\n");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr("DIAS_CAD")));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
}

// The 5.0 step with the real catalog pass: every company value arrives, a
// value no parameters column can hold is logged with its column and value and
// the run goes on to 500, and a repeat of 5.0 (the database stays at 500
// until 5.1 writes its version) changes no setting already carried.
TEST(CadenaVersion5Ajustes, EveryCompanyValueArrivesAndNoneBlocksTheRun) {
    struct Caso {
        const char* nombre;
        const char* preparacion;
        int corridas;
        const char* columnas;   // of tblParametrosGenerales, afterwards
        std::string valores;
        const char* registro;   // the one record besides the airtime password kept whole, if any
    };
    const std::string direccion = migraciones::kDireccionTiempoAire;
    const Caso casos[] = {
        {"values a byte cannot hold", "UPDATE tblEmpresa SET DIAS_CAD=365, HORAS_CAD=300, TC_SERVICIO=1000, "
                                      "FACT_MOSTRA=-1;",
         1, "DIAS_CAD, HORAS_CAD, TC_SERVICIO, FACT_MOSTRA", "365\t300\t1000\t-1\n", nullptr},
        {"a text in a numeric setting",
         "ALTER TABLE tblEmpresa MODIFY DIAS_CAD VARCHAR(20) NULL; UPDATE tblEmpresa SET DIAS_CAD='un año';", 1,
         "DIAS_CAD, HORAS_CAD", "0\t12\n", "tblEmpresa.DIAS_CAD guarda 'un año'"},
        {"a number beyond a smallint",
         "ALTER TABLE tblEmpresa MODIFY TA_TIENDA INT NULL; UPDATE tblEmpresa SET TA_TIENDA=70000;", 1,
         "TA_TIENDA, TA_GRUPO", "0\t10\n", "tblEmpresa.TA_TIENDA guarda 70000"},
        {"an existing row lacking setting columns",
         "ALTER TABLE tblParametrosGenerales DROP COLUMN DIAS_CAD, DROP COLUMN LIM_RENVTA, DROP COLUMN TA_URL, "
         "DROP COLUMN TA_FTP; INSERT INTO tblParametrosGenerales (COD_SUCU, FACT_MOSTRA, HORAS_CAD) "
         "VALUES ('NTE', 0, 8);",
         1, "COD_SUCU, FACT_MOSTRA, HORAS_CAD, DIAS_CAD, LIM_RENVTA, TA_URL, TA_FTP",
         "CEN\t0\t8\t30\t25\t" + direccion + "\t\\\\servidor\\tiempoaire\n", nullptr},
        {"a repeat over two main branches", "UPDATE tblEmpresa SET COD_SUCU='SUR';", 2, "COD_SUCU, DIAS_CAD, TC_KEY",
         "SUR\t30\tK3Y-2010\n", nullptr},
        // Stored, it would be cut to 'sitio': it is logged whole and the starting value goes in.
        {"a text longer than its column",
         "ALTER TABLE tblParametrosGenerales MODIFY TC_IDSITIO VARCHAR(5) NULL; "
         "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('NTE');",
         1, "TC_IDSITIO, HORAS_CAD", "\t12\n",
         "tblEmpresa.TC_IDSITIO guarda 'sitio\\pruebas', que tblParametrosGenerales.TC_IDSITIO no admite (más de 5 "
         "caracteres); se lleva el valor inicial ''."},
        // A column's width counts characters, not bytes.
        {"a text as long as its column",
         "ALTER TABLE tblParametrosGenerales MODIFY TC_IDSITIO VARCHAR(11) NULL; "
         "UPDATE tblEmpresa SET TC_IDSITIO='sitio-ñandú';",
         1, "TC_IDSITIO", "sitio-ñandú\n", nullptr},
    };
    testsupport::CatalogFixture programa(CatalogoDistribuido());
    const std::string recortaria = std::to_string(migraciones::kErrCambioRecortaria);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::ScratchDatabase db(pruebas::SemillaV50());
        db.exec(caso.preparacion);
        std::vector<std::string> otros;
        for (int i = 0; i < caso.corridas; ++i) {
            Corrida corrida(db);
            EXPECT_TRUE(corrida.corre(500, 500));
            EXPECT_TRUE(corrida.operador.boxes().empty());
            otros.clear();
            for (const auto& registro : corrida.log.registros()) {
                if (std::to_string(registro.numero) != recortaria) otros.push_back(registro.descripcion);
            }
        }
        EXPECT_EQ(db.query(std::string("SELECT ") + caso.columnas + " FROM tblParametrosGenerales;"), caso.valores);
        EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblParametrosGenerales;"), "1\n");
        EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr("DIAS_CAD")));
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
        if (caso.registro) {
            EXPECT_THAT(otros, ElementsAre(HasSubstr(caso.registro)));
        } else {
            EXPECT_THAT(otros, testing::IsEmpty());
        }
    }
}

// A parameters row as a 4.x shop holds it (no settings columns) whose write
// the table refuses in the first run: the run ends with the box, the company
// keeps its columns, and once the cause is removed the next run carries every
// setting, although the first run already added their columns.
TEST_F(CadenaVersion5, ARefusedWriteToAFourRowLosesNoSettingOnTheNextRun) {
    db.exec("ALTER TABLE tblParametrosGenerales DROP COLUMN FACT_MOSTRA, DROP COLUMN DIAS_CAD, DROP COLUMN HORAS_CAD, "
            "DROP COLUMN MOD_FECPED, DROP COLUMN TC_IDSITIO, DROP COLUMN TA_TIENDA, DROP COLUMN TA_FTP;"
            "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('NTE');"
            "CREATE TRIGGER trgSinCambio BEFORE UPDATE ON tblParametrosGenerales FOR EACH ROW "
            "SIGNAL SQLSTATE '45000';");
    {
        Corrida primera(db);
        primera.operador.answerNextBox(platform::vbOK, "COD_SUCU");
        EXPECT_FALSE(primera.corre(500, 500));
        ASSERT_EQ(primera.operador.boxes().size(), 1u);
    }
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr("DIAS_CAD"));
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), HasSubstr("DIAS_CAD"));

    db.exec("DROP TRIGGER trgSinCambio;");
    Corrida segunda(db);
    ASSERT_TRUE(segunda.corre(500, 500));
    EXPECT_TRUE(segunda.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT COD_SUCU, FACT_MOSTRA, DIAS_CAD, HORAS_CAD, MOD_FECPED, TC_IDSITIO, TA_TIENDA, TA_FTP "
                       "FROM tblParametrosGenerales;"),
              "CEN\t1\t30\t12\t1\tsitio\\pruebas\t501\t\\\\servidor\\tiempoaire\n");
    EXPECT_EQ(db.query("SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                       "TABLE_NAME = 'tblParametrosGenerales' AND COLUMN_NAME IN ('DIAS_CAD', 'TA_FTP') "
                       "ORDER BY COLUMN_NAME;"),
              "0\n''\n");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr("DIAS_CAD")));
    EXPECT_THAT(segunda.log.registros(), testing::Each(testing::Field(
                                             &pruebas::Registro::numero, migraciones::kErrCambioRecortaria)));
}

// What stops a run right after a statement: not a platform::Error, so no
// handler of the run takes it, as nothing of a killed run goes on.
struct RunStopped {};

class Detencion {
public:
    explicit Detencion(std::string sentencia) {
        platform::Connection::SetAfterStatementHook([this, sentencia](const std::string& sql) {
            if (!disparada && sql.starts_with(sentencia)) {
                disparada = true;
                throw RunStopped{};
            }
        });
    }
    ~Detencion() { platform::Connection::SetAfterStatementHook({}); }
    Detencion(const Detencion&) = delete;
    Detencion& operator=(const Detencion&) = delete;

    bool disparada = false;
};

// A first run that dropped the company's settings columns but did not carry
// the card-terminal settings (as a run of the former copy could leave it): the
// next run finds no setting left to carry and carries TC_KEY and TC_EMPRESA.
TEST_F(CadenaVersion5, TheRunAfterTheSettingsColumnsWentCarriesTheCardTerminalSettings) {
    {
        Detencion detencion("ALTER TABLE tblEmpresa DROP COLUMN TA_FTP;");
        Corrida primera(db);
        EXPECT_THROW(primera.corre(500, 500), RunStopped);
        ASSERT_TRUE(detencion.disparada);
    }
    db.exec("UPDATE tblParametrosGenerales SET TC_KEY=NULL, TC_EMPRESA='';");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr("TC_EMPRESA TA_SALDO"));

    Corrida segunda(db);
    ASSERT_TRUE(segunda.corre(500, 500));
    EXPECT_TRUE(segunda.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT COD_SUCU, DIAS_CAD, TC_KEY, TC_EMPRESA FROM tblParametrosGenerales;"),
              "CEN\t30\tK3Y-2010\tCafé Ñandú\n");
    // The retired columns the first run left are dropped now that the copy is proven.
    const std::string columnas = pruebas::ColumnasDe(db.name(), "tblEmpresa") + " ";
    EXPECT_THAT(columnas, HasSubstr("TC_KEY TC_EMPRESA "));
    for (const char* retirada : {"TA_SALDO ", "CFD_FACT ", "CFD_NCRE ", "CFD_NCAR "}) {
        EXPECT_THAT(columnas, testing::Not(HasSubstr(retirada)));
    }
    EXPECT_THAT(segunda.log.registros(), testing::Each(testing::Field(&pruebas::Registro::numero,
                                                                      migraciones::kErrCambioRecortaria)));
}

// A catalog whose parameters table lacks a setting column would have its
// pass add the column with its own default: the step ends before the pass,
// naming the column, and the company keeps its columns.
TEST(CadenaVersion5Catalogo, ACatalogWithoutASettingColumnEndsTheStepBeforeThePass) {
    std::string fuente = CatalogoDistribuido();
    const size_t tabla = fuente.find("table tblParametrosGenerales\n");
    const size_t linea = fuente.find("  TA_FTP ", tabla);
    ASSERT_NE(linea, std::string::npos);
    fuente.erase(linea, fuente.find('\n', linea) + 1 - linea);
    testsupport::CatalogFixture programa(fuente);
    testsupport::ScratchDatabase db(pruebas::SemillaV50() + "ALTER TABLE tblParametrosGenerales DROP COLUMN TA_FTP;");

    Corrida corrida(db);
    corrida.operador.answerNextBox(platform::vbOK, "tblEmpresa: TA_FTP.");
    EXPECT_FALSE(corrida.corre(500, 500));
    ASSERT_EQ(corrida.operador.boxes().size(), 1u);
    ASSERT_EQ(corrida.log.registros().size(), 2u);
    EXPECT_EQ(corrida.log.registros()[0].descripcion,
              "El catálogo de estructura (EstBDs.mdb) no define tblParametrosGenerales.TA_FTP; se conservan las "
              "columnas de tblEmpresa.");
    EXPECT_EQ(corrida.log.registros()[1].numero, migraciones::kErrCopiaIncompleta);
    // The pass did not run: the parameters lack the catalog's later columns and TA_FTP alike.
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), testing::Not(HasSubstr("FE_MENSAJE")));
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), testing::Not(HasSubstr("TA_FTP")));
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr("TA_URL TA_FTP TA_SALDO"));
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblParametrosGenerales;"), "0\n");
}

// Only the setting columns the step adds take the catalog's definition: a
// column the shop had keeps its own default. A run stopped between the add
// of a column and its definition leaves the next run the same end.
TEST(CadenaVersion5Defectos, OnlyTheColumnsTheStepAddsTakeTheCatalogsDefault) {
    const char* const puntos[] = {nullptr, "ALTER TABLE tblParametrosGenerales ADD COLUMN DIAS_CAD ",
                                  "ALTER TABLE tblParametrosGenerales ADD COLUMN TC_IDSITIO "};
    testsupport::CatalogFixture programa(CatalogoDistribuido());
    for (const char* punto : puntos) {
        SCOPED_TRACE(punto ? punto : "uninterrupted");
        testsupport::ScratchDatabase db(
            pruebas::SemillaV50() +
            "ALTER TABLE tblParametrosGenerales MODIFY LIM_RENVTA SMALLINT NOT NULL DEFAULT 50, DROP COLUMN DIAS_CAD, "
            "DROP COLUMN TC_IDSITIO; INSERT INTO tblParametrosGenerales (COD_SUCU, LIM_RENVTA) VALUES ('NTE', 40);");
        if (punto) {
            Detencion detencion(punto);
            Corrida primera(db);
            EXPECT_THROW(primera.corre(500, 500), RunStopped);
            ASSERT_TRUE(detencion.disparada);
        }
        Corrida corrida(db);
        ASSERT_TRUE(corrida.corre(500, 500));
        EXPECT_TRUE(corrida.operador.boxes().empty());
        EXPECT_EQ(db.query("SELECT LIM_RENVTA, DIAS_CAD, TC_IDSITIO FROM tblParametrosGenerales;"),
                  "40\t30\tsitio\\pruebas\n");
        EXPECT_EQ(db.query("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, COLUMN_COMMENT FROM "
                           "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                           "'tblParametrosGenerales' AND COLUMN_NAME IN ('LIM_RENVTA', 'DIAS_CAD', 'TC_IDSITIO') "
                           "ORDER BY COLUMN_NAME;"),
                  "DIAS_CAD\tsmallint(6)\tNO\t0\t\nLIM_RENVTA\tsmallint(6)\tNO\t50\t\n"
                  "TC_IDSITIO\tvarchar(50)\tNO\t''\t\n");
        EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr("DIAS_CAD")));
    }
}

TEST_F(CadenaVersion5, APassThatCannotRunLeavesTheDatabaseAsItWas) {
    const std::string antes = Contenido(db);
    Corrida corrida(db);
    corrida.ventana.NombreBD = "otra_base";
    corrida.operador.answerNextBox(platform::vbOK, "La base de datos no existe");
    EXPECT_FALSE(Actualiza52(corrida.ventana, db.connectionString(), 510, 520, MotorBD::MySql));
    // Neither the structure procedure nor anything after it ran.
    EXPECT_EQ(Contenido(db), antes);
    EXPECT_EQ(corrida.operador.Progress(), "Revisando estructura para versión 5.2...");
}

TEST(CadenaVersion5Pasos, TheStartAndTargetDecideWhichStepsRun) {
    struct Caso {
        short F, T;
        std::vector<std::string> pasos;
        const char* version;  // tblVersion afterwards
    };
    const Caso casos[] = {
        {500, 520, {"5.0", "5.1", "5.2"}, "520\n"},
        {500, 510, {"5.0", "5.1"}, "510\n"},
        {500, 500, {"5.0"}, "500\n"},
        {505, 520, {"5.1", "5.2"}, "520\n"},
        {510, 520, {"5.2"}, "520\n"},
        {520, 520, {}, "500\n"},
    };
    testsupport::CatalogFixture programa(CatalogoDistribuido());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::ScratchDatabase db(pruebas::SemillaV50());
        Corrida corrida(db);
        EXPECT_EQ(corrida.corre(caso.F, caso.T), !caso.pasos.empty());
        EXPECT_EQ(corrida.pasos(), caso.pasos);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), caso.version);
    }
}

}  // namespace
