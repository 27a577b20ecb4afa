// The migrations 7.0 to 7.4 and the service-payment provider check, on the 6.3
// seed (MariaDB) and as the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla63.h"
#include "migrations/version6_7/RevisarProveedorSE.h"
#include "migrations/version6_7/modVersion64_70.h"
#include "migrations/version6_7/modVersion71.h"
#include "migrations/version6_7/modVersion72.h"
#include "migrations/version6_7/modVersion73.h"
#include "migrations/version6_7/modVersion74.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using migraciones::Migracion;
using pruebas::Bitacora;
using testing::ElementsAre;

// Each test gets a scratch database built from the 6.3 seed, with the connection opened on it. q
// returns a query's rows as text.
class ModVersion70a74 : public testing::Test {
protected:
    ModVersion70a74() : db(pruebas::SemillaV63()) { cn.Open(db.connectionString()); }

    std::string q(const std::string& sql) const { return db.query(sql); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// Checks the service-payment provider rule. Only an exact PSE_DEFINIDO in the first parameters row
// turns a provider of 0 or NULL into 1; the lowercase and trailing-space cases show the match is
// exact. The chosen value is then written to every row, and provider 1 is ensured in every case.
TEST_F(ModVersion70a74, TheServicePaymentProviderFollowsTheFirstParametersRow) {
    struct Caso {
        const char* filas;  // the parameters rows (CNX_PSE, PSE_CODPROV)
        const char* despues;
    };
    const Caso casos[] = {
        {"('PSE_DEFINIDO', NULL)", "0\n"},  // replaced below: NULL becomes 0, then 1
        {"('PSE_DEFINIDO', 0)", "1\n"},
        {"('pse_definido', 0)", "0\n"},
        {"('PSE_DEFINIDO ', 0)", "0\n"},
        {"('', NULL)", "0\n"},
        {"(NULL, NULL)", "0\n"},
        {"('PSE_DEFINIDO', 2)", "2\n"},
        {"('PSE_DEFINIDO', 0), ('OTRA', 5)", "1\n1\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.filas);
        // Both tables are emptied before each case, so the provider row seen afterwards was
        // inserted by this run.
        db.exec(std::string("DELETE FROM tblParametrosGenerales; DELETE FROM tblProveedoresSE;"
                            "INSERT INTO tblParametrosGenerales (CNX_PSE, PSE_CODPROV) VALUES ") +
                caso.filas + ";");
        RevisarProveedorSE(Migracion(cn, MotorBD::MySql, "ModificarEstructura73", log.ruta()));
        // The NULL case ends at 1, so its entry in the table above is replaced here and never
        // used.
        const std::string esperado = std::string(caso.filas) == "('PSE_DEFINIDO', NULL)" ? "1\n" : caso.despues;
        EXPECT_EQ(q("SELECT PSE_CODPROV FROM tblParametrosGenerales ORDER BY PSE_CODPROV DESC;"), esperado);
        EXPECT_EQ(q("SELECT * FROM tblProveedoresSE;"), "1\tMulticom®\n");
    }
    // An existing provider 1 keeps its name; an empty parameters table stays empty; nothing was logged.
    db.exec("UPDATE tblProveedoresSE SET DES_PROVSE='Propio'; DELETE FROM tblParametrosGenerales;");
    RevisarProveedorSE(Migracion(cn, MotorBD::MySql, "ModificarEstructura73", log.ruta()));
    EXPECT_EQ(q("SELECT * FROM tblProveedoresSE;") + q("SELECT COUNT(*) FROM tblParametrosGenerales;"),
              "1\tPropio\n0\n");
    EXPECT_TRUE(log.registros().empty());
}

// With CNX_PSE and the provider table missing, every step fails and is logged under the name given
// to Migracion, not the check's own name. PSE_CODPROV keeps its 0.
TEST_F(ModVersion70a74, AServicePaymentCheckThatCannotReadTheParametersLeavesTheProviderAndLogsUnderTheCaller) {
    db.exec("ALTER TABLE tblParametrosGenerales DROP COLUMN CNX_PSE; DROP TABLE tblProveedoresSE;");
    RevisarProveedorSE(Migracion(cn, MotorBD::MySql, "ModificarEstructura82 - Revisar Registros Default", log.ruta()));
    EXPECT_EQ(q("SELECT PSE_CODPROV FROM tblParametrosGenerales;"), "0\n");
    const auto registros = log.registros();
    ASSERT_FALSE(registros.empty());
    for (const auto& registro : registros) {
        EXPECT_EQ(registro.encabezado, "Error en ModificarEstructura82 - Revisar Registros Default :");
    }
    // The provider query, its emptiness test, insert and close; the parameters
    // query, its emptiness test, NULL test, comparison and close.
    ASSERT_EQ(registros.size(), 9u);
    // Records 1 and 5 come from using recordsets whose queries failed, which ADO reports as
    // closed.
    EXPECT_EQ(registros[1].numero, platform::ado::adErrObjectClosed);
    EXPECT_EQ(registros[5].numero, platform::ado::adErrObjectClosed);
}

// Runs 7.0 on the 6.3 seed with a customised provider 2 already present. Existing rows keep their
// values and absent ones are inserted, and a second run leaves the four tables unchanged.
TEST_F(ModVersion70a74, SevenZeroFillsEnsuresAndCopiesOnlyWhatIsEmpty) {
    db.exec("INSERT INTO tblProveedoresTC VALUES (2, 'Otro nombre', '', 'x');");
    ModificarEstructura70(cn, MotorBD::MySql, log.ruta());
    // NULL terminal and promotion codes become 0; the 3 is kept.
    EXPECT_EQ(q("SELECT COD_TERMINAL, COD_TCPROMO FROM tblAuxCaja ORDER BY NUM_MOV;"), "0\t0\n3\t0\n");
    // Provider 2 exists, so its name and RESP_PROVTC are kept rather than replaced with the
    // inserted defaults.
    EXPECT_EQ(q("SELECT COD_PROVTC, DES_PROVTC, RESP_PROVTC FROM tblProveedoresTC ORDER BY 1;"),
              "2\tOtro nombre\tx\n4\tMoneris®\t\n");
    // The eight promotion rows after the run. Row 7 carries a 0 minimum, as in the INSERT SQL
    // Server receives.
    EXPECT_EQ(q("SELECT COD_TCPROMO, MIN_TCPROMO, NUM_PARCIAL, ACTIVA_PROMO FROM tblTcPromociones ORDER BY 1;"),
              "1\t300.0000\t3\t0\n2\t600.0000\t6\t0\n3\t500.0000\t3\t1\n4\t1200.0000\t12\t0\n"
              "5\t1500.0000\t15\t0\n6\t1800.0000\t18\t0\n7\t0.0000\t21\t0\n8\t2400.0000\t24\t0\n");
    // SAT_MPAGO takes DES_FRP only where it is NULL or empty, so row 2 keeps its 03.
    EXPECT_EQ(q("SELECT COD_FRP, SAT_MPAGO, APLICA_PROMO, SERV_ME FROM tblFormasPago ORDER BY 1;"),
              "1\tEFECTIVO\t0\t0\n2\t03\t0\t0\n3\tVALES DE DESPENSA\t0\t0\n5\tCrédito\t0\t0\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEncPaquetes", "DES1_PAQ"), "varchar(60) NO");
    EXPECT_EQ(q("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"), "1800-01-01\n1800-01-01\n2024-05-01\n");
    EXPECT_EQ(q("SELECT PSE_CODPROV, ME_CODPROV, FF_ORDENTOT FROM tblParametrosGenerales;"), "1\t0\t0\n");
    EXPECT_EQ(q("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "700\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: nothing changes but the version row, which is written again.
    const std::string antes = q("SELECT * FROM tblTcPromociones;") + q("SELECT * FROM tblProveedoresTC;") +
                              q("SELECT * FROM tblProveedoresME;") + q("SELECT * FROM tblServiciosME;");
    ModificarEstructura70(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(q("SELECT * FROM tblTcPromociones;") + q("SELECT * FROM tblProveedoresTC;") +
                  q("SELECT * FROM tblProveedoresME;") + q("SELECT * FROM tblServiciosME;"),
              antes);
    EXPECT_TRUE(log.registros().empty());
}

// Dropping SAT_MPAGO makes 7.0's copy into it raise. The FEC_CAD update and the version write come
// after it in 7.0's order, so the NULL expiry and version 630 remain. The promotion count shows
// how many promotion rows exist after the failed run.
TEST_F(ModVersion70a74, SevenZeroWithoutAPaymentMethodColumnEndsBeforeItsVersionRow) {
    db.exec("ALTER TABLE tblFormasPago DROP COLUMN SAT_MPAGO;");
    EXPECT_THROW(ModificarEstructura70(cn, MotorBD::MySql, log.ruta()), platform::Error);
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "630\n");
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblTcPromociones;"), "8\n");
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblRenInvFisico WHERE FEC_CAD IS NULL;"), "1\n");
}

// Runs 7.3 from 700 and from 730 over the same returns. From 700, NULL and 0 ENVIADO become 1 and
// PV_LOTCAD becomes 1. From 730, NULL becomes 0, 0 stays, and PV_LOTCAD keeps its 0.
TEST_F(ModVersion70a74, SevenThreeMarksReturnsByTheStartingVersion) {
    struct Caso {
        short VerActual;
        const char* enviados;
        const char* lotes;
    };
    const Caso casos[] = {{700, "1\n1\n1\n", "1\n"}, {730, "0\n0\n1\n", "0\n"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.VerActual);
        db.exec("UPDATE tblEncDevolucion SET ENVIADO=NULL WHERE FOLIO_DEV='D1';"
                "UPDATE tblEncDevolucion SET ENVIADO=0 WHERE FOLIO_DEV='D2';"
                "UPDATE tblParametrosGenerales SET PV_LOTCAD=0;");
        ModificarEstructura73(cn, MotorBD::MySql, caso.VerActual, log.ruta());
        EXPECT_EQ(q("SELECT ENVIADO FROM tblEncDevolucion ORDER BY FOLIO_DEV;"), caso.enviados);
        EXPECT_EQ(q("SELECT PV_LOTCAD FROM tblParametrosGenerales;"), caso.lotes);
    }
    // Provider 4 and the parameters both receive the test site.
    const std::string sitio = migraciones::kSitioPruebasProveedor4;
    EXPECT_EQ(q("SELECT SITIO_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=4;"), sitio + "\n");
    EXPECT_EQ(q("SELECT TC_IDSITIO FROM tblParametrosGenerales;"), sitio + "\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblLugarExpedicion", "INT_EXP"), "varchar(255) NO");
    // The version is 730 whichever starting version was passed.
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "730\n");
    EXPECT_TRUE(log.registros().empty());
}

// Runs 7.4 twice. The first run adds the cycle-count template rows for profiles 0 to 2 in modules
// 10 and 11, plus each eligible user's menu rows. The second run finds every template row present
// but still attempts the user rows.
TEST_F(ModVersion70a74, SevenFourGivesTheCycleCountToProfilesZeroToTwoAndTheirUsersEveryRun) {
    ModificarEstructura74(cn, MotorBD::MySql, 730, log.ruta());
    // Profile 1 in module 10 keeps its existing option; the check finds the row and does not
    // insert over it.
    EXPECT_EQ(q("SELECT COD_PERFIL, NOMBRE_OPCION, MODULO_EDICION FROM tblPlantillaMenus WHERE ORDEN_MENU IN (67, 69) "
                "ORDER BY MODULO_EDICION, COD_PERFIL;"),
              "0\tmnuAlmFisCont\t10\n1\tmnuOtraOpcion\t10\n2\tmnuAlmFisCont\t10\n"
              "0\tmnuAlmFisCont\t11\n1\tmnuAlmFisCont\t11\n2\tmnuAlmFisCont\t11\n");
    // User codes holding a backslash and a quote are stored intact, so the texts must quote them
    // properly.
    EXPECT_EQ(q("SELECT COD_USUARIO FROM tblMenusPV WHERE ORDEN_MENU=69 ORDER BY 1;"), "ADMIN\nCAJA\\1\nD'ANGELO\n");
    EXPECT_EQ(q("SELECT COD_USUARIO FROM tblMenusFF WHERE ORDEN_MENU=67 ORDER BY 1;"), "ADMIN\nCAJA\\1\nD'ANGELO\n");
    EXPECT_EQ(q("SELECT ULTIMO_CICLICO, INV_CICLICO FROM tblCatAlmacenes ORDER BY 1;"), "1800-01-01\t0\n1800-01-01\t1\n");
    EXPECT_EQ(q("SELECT * FROM tblSucursales ORDER BY 1;"), "CEN\t1\nSUR\t0\n");
    EXPECT_TRUE(log.numeros().empty());

    // Again: no template row, each user's rows refused by the keys and logged.
    ModificarEstructura74(cn, MotorBD::MySql, 740, log.ruta());
    // Three users, each refused once for tblMenusPV and once for tblMenusFF, make six integrity
    // records. They are logged, and the run continues to its version row.
    EXPECT_EQ(log.numeros(), std::vector<long>(6, pruebas::kIntegridad));
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblPlantillaMenus;"), "8\n");
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "740\n");
}

// Dropping PORC_SINMOV makes the warehouse step raise before any menu is written, so cycle flags,
// user menus and the version all stay as the seed had them.
TEST_F(ModVersion70a74, SevenFourWithoutTheWarehousesCyclicColumnsEndsBeforeTheMenus) {
    db.exec("ALTER TABLE tblCatAlmacenes DROP COLUMN PORC_SINMOV;");
    EXPECT_THROW(ModificarEstructura74(cn, MotorBD::MySql, 730, log.ruta()), platform::Error);
    EXPECT_EQ(q("SELECT INV_CICLICO FROM tblCatAlmacenes ORDER BY 1;"), "0\n1\n");
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblMenusPV;") + q("SELECT VER FROM tblVersion;"), "0\n630\n");
}

// The same procedures as SQL Server and Access receive them.
class Textos70a74 : public testing::Test {
protected:
    // Every test sends its statements to the recording SQL Server through this connection.
    Textos70a74() { cn.Open(pruebas::kCadenaSqlServer); }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(Textos70a74, SevenZeroOnSqlServerAndAccess) {
    ModificarEstructura70(cn, MotorBD::SqlServer, log.ruta());
    const auto& sql = servidor.statements();
    // The full count of statements 7.0 sends; index 3 is provider 2's insert because nothing
    // answered its existence check.
    ASSERT_EQ(sql.size(), 42u);
    EXPECT_EQ(sql[0], "UPDATE tblAuxCaja SET COD_TERMINAL=0 WHERE (COD_TERMINAL IS NULL);");
    EXPECT_EQ(sql[3], "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                      "(2,'ProsePago®','','');");
    EXPECT_EQ(sql[17], "INSERT INTO tblTcPromociones (COD_TCPROMO,DES_TCPROMO,MIN_TCPROMO,NUM_PARCIAL,ACTIVA_PROMO) "
                       "VALUES (7,'21 MESES SIN INTERESES',0,21,0);");
    EXPECT_EQ(sql[23], "ALTER TABLE tblEncPaquetes ALTER COLUMN DES1_PAQ VARCHAR(60) NOT NULL;");
    EXPECT_THAT(std::vector<std::string>(sql.end() - 7, sql.end()),
                ElementsAre("UPDATE tblProveedoresTC SET RESP_PROVTC='' WHERE (RESP_PROVTC IS NULL);",
                            "UPDATE tblFormasPago SET SAT_MPAGO=DES_FRP WHERE (SAT_MPAGO IS NULL);",
                            "UPDATE tblFormasPago SET SAT_MPAGO=DES_FRP WHERE (SAT_MPAGO='');",
                            "UPDATE tblRenInvFisico SET FEC_CAD='1800-01-01' WHERE (FEC_CAD IS NULL);",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (700,0);", "DELETE FROM tblVersion WHERE VER<>700 OR VER IS NULL;"));

    // 7.1 runs on the same recording, so the slice counts back from the end past its last seven
    // statements; Access date syntax appears there.
    ModificarEstructura71(cn, MotorBD::Access, log.ruta());
    EXPECT_THAT(std::vector<std::string>(sql.end() - 9, sql.end() - 7),
                ElementsAre("UPDATE tblNotasPorFactura SET TOTAL_NV=0 WHERE (TOTAL_NV IS NULL);",
                            "UPDATE tblRenInvFisico SET FEC_CAD=#1800/01/01# WHERE (FEC_CAD IS NULL);"));
    EXPECT_TRUE(log.registros().empty());
}

// Provider 2 is answered as present and is not inserted, while 1, 3 and 4 are. A failure in the
// first read then shows that 7.2 raises instead of logging.
TEST_F(Textos70a74, SevenTwoChecksItsProvidersWithoutAHandler) {
    servidor.answer("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=2;",
                    testsupport::table({"COD_PROVTC"}, {{std::int16_t{2}}}));
    ModificarEstructura72(cn, MotorBD::SqlServer, log.ruta());
    const auto& sql = servidor.statements();
    EXPECT_THAT(std::vector<std::string>(sql.begin(), sql.begin() + 7),
                ElementsAre("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=1;",
                            "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                            "(1,'MerchantWARE®','','');",
                            "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=2;",
                            "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=3;",
                            "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                            "(3,'SmartPayment®','','');",
                            "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=4;",
                            "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                            "(4,'Moneris®','" +
                                std::string(migraciones::kSitioPruebasProveedor4) + "','');"));
    EXPECT_EQ(sql.back(), "DELETE FROM tblVersion WHERE VER<>720 OR VER IS NULL;");

    // Without the providers' table the procedure ends at once: nothing else is sent.
    testsupport::RecordingServer sinTabla;
    sinTabla.fail("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=1;",
                  testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblProveedoresTC'."));
    platform::Connection otra;
    otra.Open(pruebas::kCadenaSqlServer);
    // The failed read raises at once, so it is the only statement recorded and the log stays
    // empty.
    EXPECT_THROW(ModificarEstructura72(otra, MotorBD::SqlServer, log.ruta()), platform::Error);
    EXPECT_EQ(sinTabla.statements().size(), 1u);
    EXPECT_TRUE(log.registros().empty());
}

// Checks 7.3's Access column changes and ENVIADO updates from start 700, then 7.4's statements
// counted from its own first one.
TEST_F(Textos70a74, SevenThreeAndSevenFourColumnChangesAndTemplates) {
    ModificarEstructura73(cn, MotorBD::Access, 700, log.ruta());
    const auto& sql = servidor.statements();
    EXPECT_THAT(std::vector<std::string>(sql.begin(), sql.begin() + 5),
                ElementsAre("ALTER TABLE tblEmpresa ALTER COLUMN INT_EMP TEXT(255);",
                            "ALTER TABLE tblLugarExpedicion ALTER COLUMN INT_EXP TEXT(255);",
                            "ALTER TABLE tblCatClientes ALTER COLUMN NUM_INT TEXT(255);",
                            "UPDATE tblEncDevolucion SET ENVIADO=1 WHERE (ENVIADO IS NULL);",
                            "UPDATE tblEncDevolucion SET ENVIADO=1 WHERE (ENVIADO=0);"));
    // Marks where 7.4 begins, so the indexes below count only its statements.
    const size_t antes = sql.size();
    ModificarEstructura74(cn, MotorBD::SqlServer, 730, log.ruta());
    std::vector<std::string> propias(sql.begin() + static_cast<long>(antes), sql.end());
    EXPECT_EQ(propias[4], "UPDATE tblCatAlmacenes SET ULTIMO_CICLICO='1800-01-01' WHERE (ULTIMO_CICLICO IS NULL);");
    EXPECT_EQ(propias[5], "UPDATE tblParametrosGenerales SET INV_SUCPPAL=0 WHERE (INV_SUCPPAL IS NULL);");
    // Each template row is looked up by order, profile and module, and inserted in the next
    // statement when the lookup is empty.
    EXPECT_EQ(propias[17], "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=69) AND (COD_PERFIL=0) AND "
                           "(MODULO_EDICION=10);");
    EXPECT_EQ(propias[18], "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,"
                           "MODULO_EDICION) VALUES (0,69,'mnuAlmFisCont','Generar Conteo',64,10);");
    EXPECT_EQ(propias[24], "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,"
                           "MODULO_EDICION) VALUES (0,67,'mnuAlmFisCont','Generar Conteo',63,11);");
    // Only users whose TIP_USU is 2 or lower receive the new menu rows.
    EXPECT_EQ(propias[29], "SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<=2;");
}

}  // namespace
