// Migrations 6.2 and 6.3 on a 5.8 database after its catalog pass (MariaDB),
// and as the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/version6_7/modVersion62.h"
#include "migrations/version6_7/modVersion63.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The provider-4 test site, copied into a std::string so expected rows can be built by
// concatenation.
const std::string kSitio = migraciones::kSitioPruebasProveedor4;

// Each test gets a fresh completed 5.8 database and an empty log. proveedores() returns the
// provider rows in code order, one tab-separated line per row.
class ModVersion62_63 : public testing::Test {
protected:
    std::string proveedores() const {
        return base.db.query(
            "SELECT COD_PROVTC, DES_PROVTC, SITIO_PROVTC, RESP_PROVTC FROM tblProveedoresTC "
            "ORDER BY COD_PROVTC;");
    }

    pruebas::BaseCompletada base;
    Bitacora log;
};

// Runs 6.2 with target 700 after making approval codes nullable and adding two parameter rows, one
// whose provider site is NULL and one that has a site.
TEST_F(ModVersion62_63, SixTwoLeavesProvidersOneAndThreeAndFillsTheCardColumns) {
    base.db.exec(
        "ALTER TABLE tblBitacoraTC MODIFY APROBACION_MOV VARCHAR(20) NULL;"
        "INSERT INTO tblBitacoraTC (NUM_BIT, APROBACION_MOV) VALUES (1, NULL), (2, 'OK-77');"
        "INSERT INTO tblParametrosGenerales (COD_SUCU, TC_SERVICIO, TC_IDSITIO) VALUES "
        "('SUR', 4, 'tienda-sur'), ('NTE', 4, NULL);");
    // The target is above 630, so the provider inserts name both the site and RESP_PROVTC, each
    // with an empty value, as the textual test with 993 shows.
    ModificarEstructura62(base.cn, MotorBD::MySql, 700, log.ruta());
    // 6.2 deletes every provider and then inserts only 1 and 3, each when the check finds it
    // absent.
    EXPECT_EQ(proveedores(), "1\tMerchantWARE®\t\t\n3\tSmartPayment®\t\t\n");
    EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblTcPromociones;"), "0\n");
    // The site stays only where a provider is in use.
    EXPECT_EQ(base.db.query("SELECT COD_SUCU, TC_IDSITIO FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "CEN\t\nNTE\t\nSUR\ttienda-sur\n");
    // The NULL approval becomes the empty first line; the existing code is untouched.
    EXPECT_EQ(base.db.query("SELECT APROBACION_MOV FROM tblBitacoraTC ORDER BY NUM_BIT;"), "\nOK-77\n");
    // Only the empty concepts of IEFE and RCAJ take their code.
    EXPECT_EQ(base.db.query("SELECT COD_CON, CON_CEP FROM tblAuxCaja ORDER BY NUM_MOV;"),
              "IEFE\tIEFE\nRCAJ\tNULL\nOTRO\t\nRCAJ\tR9\n");
    EXPECT_EQ(base.db.query("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"),
              "1800-01-01\n1800-01-01\n2012-01-31\n");
    // 6.2 always writes 620, whatever the target it receives.
    EXPECT_EQ(base.db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "620\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again over a database at 620: the providers are rebuilt afresh.
    base.db.exec("UPDATE tblProveedoresTC SET SITIO_PROVTC='propio' WHERE COD_PROVTC=1;");
    ModificarEstructura62(base.cn, MotorBD::MySql, 700, log.ruta());
    EXPECT_EQ(proveedores(), "1\tMerchantWARE®\t\t\n3\tSmartPayment®\t\t\n");
}

// Runs 6.3 after removing provider 4 and making its site and FE_CANCELASAT nullable. Provider 4 is
// inserted with the test site, the other rows are left as the seed had them, and a second run
// changes nothing.
TEST_F(ModVersion62_63, SixThreeAddsProviderFourOnceWithItsTestSite) {
    base.db.exec(
        "ALTER TABLE tblProveedoresTC MODIFY SITIO_PROVTC VARCHAR(255) NULL;"
        "DELETE FROM tblProveedoresTC WHERE COD_PROVTC=4;"
        "ALTER TABLE tblParametrosGenerales MODIFY FE_CANCELASAT SMALLINT NULL;"
        "UPDATE tblParametrosGenerales SET FE_CANCELASAT=NULL;");
    ModificarEstructura63(base.cn, MotorBD::MySql, 630, log.ruta());
    // Providers 1 to 3 keep their seed names and sites; 6.3 only adds 4.
    EXPECT_EQ(proveedores(),
              "1\tMerchantWARE\tsitio1\t\n2\tBanamex\t\t\n3\tSmartPayment\t\t\n4\tMoneris®\t" + kSitio + "\t\n");
    // NULL becomes 0.
    EXPECT_EQ(base.db.query("SELECT FE_CANCELASAT FROM tblParametrosGenerales;"), "0\n");
    // 6.3 repeats 6.2's concept update, and the result is the same as 6.2's.
    EXPECT_EQ(base.db.query("SELECT COD_CON, CON_CEP FROM tblAuxCaja ORDER BY NUM_MOV;"),
              "IEFE\tIEFE\nRCAJ\tNULL\nOTRO\t\nRCAJ\tR9\n");
    EXPECT_EQ(base.db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "630\t0\n");

    // The second run finds provider 4 through its check, so it skips the insert and the whole
    // content compares equal.
    const std::string antes = pruebas::Contenido(base.db);
    ModificarEstructura63(base.cn, MotorBD::MySql, 630, log.ruta());
    EXPECT_EQ(pruebas::Contenido(base.db), antes);
    EXPECT_TRUE(log.registros().empty());
}

// The AuxCaja update is 6.3's first statement. Without the table it raises instead of logging, so
// nothing after it runs: provider 4 from the seed is not doubled, the version stays 580, and the
// log is empty.
TEST_F(ModVersion62_63, SixThreeLetsItsFirstStatementRiseAndWritesNothingThen) {
    base.db.exec("DROP TABLE tblAuxCaja;");
    // errorNumber runs the call and returns the number carried by the error it throws.
    EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura63(base.cn, MotorBD::MySql, 630, log.ruta()); }),
              pruebas::kSinTabla);
    EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblProveedoresTC WHERE COD_PROVTC=4;"), "1\n");
    EXPECT_EQ(base.db.query("SELECT VER FROM tblVersion;"), "580\n");
    EXPECT_TRUE(log.registros().empty());
}

// The provider rows by target version: code and name for 620, the site for 630, RESP_PROVTC for any later target.
TEST(ModVersion62_63Textos, TheProviderRowsFollowTheTargetVersion) {
    // proveedor4 is a printf format whose %s receives the test site.
    struct Caso {
        short VerDestino;
        const char* proveedor1;
        const char* proveedor3;
        const char* proveedor4;
    };
    const Caso casos[] = {
        {620, "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC) VALUES (1,'MerchantWARE®');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC) VALUES (3,'SmartPayment®');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
         "(4,'Moneris®','%s','');"},
        {630, "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC) VALUES (1,'MerchantWARE®','');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC) VALUES (3,'SmartPayment®','');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC) VALUES (4,'Moneris®','%s');"},
        {993,
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
         "(1,'MerchantWARE®','','');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
         "(3,'SmartPayment®','','');",
         "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
         "(4,'Moneris®','%s','');"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.VerDestino);
        // Each target starts with a fresh recording server. With nothing answered, every existence
        // check comes back empty and each insert follows it.
        testsupport::RecordingServer servidor;
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura62(cn, MotorBD::SqlServer, caso.VerDestino, log.ruta());
        // 6.2 deletes all providers before checking for 1 and 3. The version row is 620 for every
        // target.
        EXPECT_THAT(
            servidor.statements(),
            ElementsAreArray(std::vector<std::string>{
                "DELETE FROM tblProveedoresTC;", "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=1;",
                caso.proveedor1, "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=3;", caso.proveedor3,
                "DELETE FROM tblTcPromociones;",
                "UPDATE tblParametrosGenerales SET TC_IDSITIO='' WHERE (TC_IDSITIO IS NULL) OR (TC_SERVICIO=0);",
                "UPDATE tblBitacoraTC SET APROBACION_MOV='' WHERE (APROBACION_MOV IS NULL);",
                "UPDATE tblBitacoraTC SET PROPINA_MOVTC=0 WHERE (PROPINA_MOVTC IS NULL);",
                "UPDATE tblTemporalesTC SET APROBACION_MOV='' WHERE (APROBACION_MOV IS NULL);",
                "UPDATE tblTemporalesTC SET PROPINA_MOVTC=0 WHERE (PROPINA_MOVTC IS NULL);",
                "UPDATE tblTCTerminales SET ID_CLIENTE='' WHERE (ID_CLIENTE IS NULL);",
                "UPDATE tblCajas SET PRINT_TC='' WHERE (PRINT_TC IS NULL);",
                "UPDATE tblAuxCaja SET CON_CEP=COD_CON WHERE (COD_CON IN('IEFE','RCAJ')) AND (CON_CEP='');",
                "UPDATE tblRenInvFisico SET FEC_CAD='1800-01-01' WHERE (FEC_CAD IS NULL);", "SELECT VER FROM tblVersion;",
                "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (620,0);",
                "DELETE FROM tblVersion WHERE VER<>620 OR VER IS NULL;"}));

        char proveedor4[200];
        // Fills the site into this case's provider-4 format.
        std::snprintf(proveedor4, sizeof proveedor4, caso.proveedor4, kSitio.c_str());
        // The count before the call lets the slice below hold only 6.3's statements, which are
        // sent with the Access engine.
        const size_t antes = servidor.statements().size();
        ModificarEstructura63(cn, MotorBD::Access, caso.VerDestino, log.ruta());
        EXPECT_THAT(std::vector<std::string>(servidor.statements().begin() + static_cast<long>(antes),
                                             servidor.statements().end()),
                    ElementsAreArray(std::vector<std::string>{
                        "UPDATE tblAuxCaja SET CON_CEP=COD_CON WHERE (COD_CON IN('IEFE','RCAJ')) AND (CON_CEP='');",
                        "UPDATE tblTiposPago SET SIN_IMP=0 WHERE (SIN_IMP IS NULL);",
                        "UPDATE tblFormasPago SET CAR_MAX=0 WHERE (CAR_MAX IS NULL);",
                        "UPDATE tblBitacoraTC SET PENDIENTE_BIT=0 WHERE (PENDIENTE_BIT IS NULL);",
                        "UPDATE tblTemporalesTC SET PENDIENTE_BIT=0 WHERE (PENDIENTE_BIT IS NULL);",
                        "UPDATE tblBitacoraTC SET NUM_TRANSAC='' WHERE (NUM_TRANSAC IS NULL);",
                        "UPDATE tblTemporalesTC SET NUM_TRANSAC='' WHERE (NUM_TRANSAC IS NULL);",
                        "UPDATE tblParametrosGenerales SET FE_CANCELASAT=0 WHERE (FE_CANCELASAT IS NULL);",
                        "UPDATE tblProveedoresTC SET SITIO_PROVTC='' WHERE (SITIO_PROVTC IS NULL);",
                        "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=4;", proveedor4,
                        "UPDATE tblRenInvFisico SET FEC_CAD=#1800/01/01# WHERE (FEC_CAD IS NULL);",
                        "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (630,0);", "DELETE FROM tblVersion WHERE VER<>630 OR VER IS NULL;"}));
        EXPECT_TRUE(log.registros().empty());
    }
}

// A failed existence read for provider 1 is logged, and 6.2 goes on to send the insert anyway.
TEST(ModVersion62_63Textos, AFailedProviderReadStillAttemptsItsInsert) {
    testsupport::RecordingServer servidor;
    const std::string lectura = "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=1;";
    // Makes that one SELECT raise SQL Server error 208 on the recording server.
    servidor.fail(lectura, testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblProveedoresTC'."));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura62(cn, MotorBD::SqlServer, 630, log.ruta());
    const auto& sql = servidor.statements();
    // Index 0 is the delete of all providers, so the read is second and the insert third.
    EXPECT_EQ(sql[1], lectura);
    EXPECT_EQ(sql[2],
              "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC) VALUES (1,'MerchantWARE®','');");
    // The failed read, then its emptiness test and the close of the recordset that never opened.
    const auto registros = log.registros();
    ASSERT_EQ(registros.size(), 3u);
    // Every record is headed by the procedure's name in the form "Error en <name> :".
    for (const auto& registro : registros) EXPECT_EQ(registro.encabezado, "Error en ModificarEstructura62 :");
    EXPECT_EQ(registros[1].numero, platform::ado::adErrObjectClosed);
    EXPECT_EQ(registros[2].numero, platform::ado::adErrObjectClosed);
}

}  // namespace
