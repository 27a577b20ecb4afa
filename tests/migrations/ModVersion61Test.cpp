// Migration 6.1 on a 5.8 database after its catalog pass (MariaDB), and as
// the texts SQL Server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/CorridaCadena.h"
#include "migrations/version6_7/modVersion61.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The permission columns of tblPerfilPermisos in the order the migration writes them. The MariaDB
// test joins them with CONCAT_WS to read the HOST row as one comma list, and the SQL Server test
// splices the same text into the expected INSERT, so both checks break if this order differs from
// the migration's.
const char* const kPermisos =
    "PV_CAMBIARPRECIO,PV_LIMPIARSALIR,PV_CANCELARVEN,PV_DESCUENTO,PV_REIMPRIMIR,PV_BORRARESPERA,PV_FORMASPAGO,"
    "PV_AUTORIZARCXC,PV_AUTORIZARALM,FF_PWCOMANDAS,CP_TRASPRESUP,CP_AUTORIZAREQS,CP_AUTORIZAOCOM,CP_AUTORIZAREMS,"
    "CP_AUTORIZARECP,CP_SURTIRREQS,CP_AUTORIZARCXP,GT_AUTORIZARGTOS,GT_AUTORIZARTESOR,GT_CANCELARCONCIL,"
    "GT_REABRIRCONCIL,PV_BORRARMODULO,CP_BORRARMODULO,GT_BORRARMODULO,PV_BLOQUEARAPAR,FF_MOVSMESACUENTA,"
    "CP_COMPLEMENTO";

// Runs the whole 6.1 migration on a completed 5.8 database, checks each table it touches, then
// runs it a second time to show that a repeat run changes nothing.
TEST(ModVersion61, CompletesInvoiceLinesRemovesRetiredCardDataAndEnsuresHost) {
    pruebas::BaseCompletada base;
    Bitacora log;
    ModificarEstructura61(base.cn, MotorBD::MySql, log.ruta());
    const auto& db = base.db;
    // The column must end as varchar(255) and non-null on MariaDB, matching the ALTER COLUMN ...
    // NOT NULL that SQL Server receives.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "MAIL_CFD"), "varchar(255) NO");
    // A NULL lot becomes the empty first field and a NULL expiry becomes 1800-01-01. The price is
    // first set to 0 when NULL, and then every 0 is replaced by PCIO_VEN, so a line that had a
    // NULL price also ends with its sale price.
    EXPECT_EQ(db.query("SELECT NUM_LOT, FEC_CAD, PCIO_UNI FROM tblFacturasRen ORDER BY NUM_REN;"),
              "\t1800-01-01\t30.0000\nL-7\t1800-01-01\t22.0000\n\t2011-06-30\t14.5000\n");
    EXPECT_EQ(db.query("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"),
              "1800-01-01\n1800-01-01\n2012-01-31\n");
    // Providers 2 and 3 are removed by two separate deletes, leaving 1 and 4 from the seed.
    EXPECT_EQ(db.query("SELECT COD_PROVTC FROM tblProveedoresTC ORDER BY 1;"), "1\n4\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblTcPromociones;"), "0\n");
    // With the seed's profiles, HOST takes code 6, one past the highest existing code, as the SQL
    // Server trace shows with MAX answered as 5.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, DES_PERFIL FROM tblPerfiles WHERE COD_PERFIL>5;"), "6\tHOST\n");
    // Every permission flag of the new HOST profile starts at 0.
    EXPECT_EQ(db.query(std::string("SELECT COD_PERFIL, CONCAT_WS(',', ") + kPermisos +
                       ") FROM tblPerfilPermisos WHERE COD_PERFIL=6;"),
              "6\t0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
    // The user HOST takes the profile code as TIP_USU and the same stored value in both password
    // fields; ESTATUS is 0.
    EXPECT_EQ(db.query("SELECT COD_USU, NOM_USU, ESTATUS, TIP_USU, PASS1_USU, PASS2_USU FROM tblUsuarios "
                       "WHERE COD_USU='HOST';"),
              "HOST\tHOST\t0\t6\tHd5KpWn7TsQ=\tHd5KpWn7TsQ=\n");
    // The version row is rewritten as 614 with CXC_CENTRAL 0, and no record is logged on a clean
    // run.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "614\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: nothing inserted, nothing deleted, 614 written again.
    const std::string antes = pruebas::Contenido(db);
    ModificarEstructura61(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(pruebas::Contenido(db), antes);
    EXPECT_TRUE(log.registros().empty());
}

// Checks how the HOST profile code is chosen: an existing HOST row is reused, otherwise the code
// is one past the highest, and an empty table yields 6 rather than 1.
TEST(ModVersion61, TheHostProfileIsFoundOrTakesTheCodeAfterTheHighest) {
    struct Caso {
        const char* perfiles;  // what tblPerfiles and the HOST rows hold before
        // The HOST profile code expected afterwards, as query text with its trailing newline.
        const char* perfilHost;
        const char* permisos;  // the HOST profile's permission row afterwards (its first flag)
        const char* usuario;   // TIP_USU and PASS1_USU of the user HOST afterwards
    };
    const Caso casos[] = {
        {"INSERT INTO tblPerfiles VALUES (9, 'HOST');", "9\n", "0\n", "9\tHd5KpWn7TsQ=\n"},
        {"DELETE FROM tblPerfiles WHERE COD_PERFIL>1; INSERT INTO tblPerfiles VALUES (12, 'CAPTURA');", "13\n", "0\n",
         "13\tHd5KpWn7TsQ=\n"},
        {"DELETE FROM tblPerfiles;", "6\n", "0\n", "6\tHd5KpWn7TsQ=\n"},
        // An existing permission row and user HOST are left as they are.
        {"INSERT INTO tblPerfiles VALUES (7, 'HOST'); INSERT INTO tblPerfilPermisos (COD_PERFIL, PV_CAMBIARPRECIO) "
         "VALUES (7, 1); INSERT INTO tblUsuarios (COD_USU, TIP_USU, PASS1_USU) VALUES ('HOST', 2, 'propia');",
         "7\n", "1\n", "2\tpropia\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.perfiles);
        pruebas::BaseCompletada base;
        base.db.exec(caso.perfiles);
        Bitacora log;
        ModificarEstructura61(base.cn, MotorBD::MySql, log.ruta());
        // host keeps its trailing newline. It is pasted before the semicolon on the next query,
        // where the newline is only whitespace.
        const std::string host = base.db.query("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';");
        EXPECT_EQ(host, caso.perfilHost);
        EXPECT_EQ(base.db.query("SELECT PV_CAMBIARPRECIO FROM tblPerfilPermisos WHERE COD_PERFIL=" + host + ";"),
                  caso.permisos);
        EXPECT_EQ(base.db.query("SELECT TIP_USU, PASS1_USU FROM tblUsuarios WHERE COD_USU='HOST';"), caso.usuario);
        EXPECT_TRUE(log.registros().empty());
    }
}

// When the HOST code cannot be obtained, neither the permission row nor the user is written. The
// failure is logged, and the migration still reaches its version row.
TEST(ModVersion61, WithoutAHostProfileCodeNeitherItsPermissionsNorItsUserAreCreated) {
    struct Caso {
        const char* antes;
        // 0 means any first record is accepted, and the check below is skipped.
        long primerRegistro;  // the failure that kept the code from being known
    };
    const Caso casos[] = {
        // The next code would pass 32767, another profile's.
        {"INSERT INTO tblPerfiles VALUES (32767, 'ULTIMO');", 6},
        // The profiles cannot be read: the code would stay 0, the administrators'.
        {"DROP TABLE tblPerfiles;", pruebas::kSinTabla},
        // The HOST row holds no code.
        {"ALTER TABLE tblPerfiles DROP PRIMARY KEY, MODIFY COD_PERFIL SMALLINT NULL; "
         "INSERT INTO tblPerfiles VALUES (NULL, 'HOST');",
         94},
        // The profile cannot be inserted.
        {"CREATE TRIGGER sinPerfiles BEFORE INSERT ON tblPerfiles FOR EACH ROW SIGNAL SQLSTATE '45000' "
         "SET MESSAGE_TEXT='sin perfiles';",
         0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.antes);
        pruebas::BaseCompletada base;
        base.db.exec(caso.antes);
        Bitacora log;
        ModificarEstructura61(base.cn, MotorBD::MySql, log.ruta());
        // No user HOST and no permission row above the built-in codes were created.
        EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblUsuarios WHERE COD_USU='HOST';"), "0\n");
        EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblPerfilPermisos WHERE COD_PERFIL>5;"), "0\n");
        // Failures here are logged rather than raised, so the version is still written.
        EXPECT_EQ(base.db.query("SELECT VER FROM tblVersion;"), "614\n");
        const std::vector<long> numeros = log.numeros();
        ASSERT_FALSE(numeros.empty());
        if (caso.primerRegistro != 0) {
            EXPECT_EQ(numeros.front(), caso.primerRegistro);
        }
        // The overflow is the one record; nothing else is attempted with the made-up code.
        if (caso.primerRegistro == 6) {
            EXPECT_EQ(numeros.size(), 1u);
        }
    }
}

// Runs 6.1 against a recording SQL Server. No HOST profile is found and MAX is answered as 5, so
// the profile and its permission row are inserted as 6. The answered user lookup finds HOST, so no
// user INSERT follows it.
TEST(ModVersion61Textos, SqlServerReceivesEveryStatementInItsOrder) {
    testsupport::RecordingServer servidor;
    // The MAX query is the only profile query answered; the lookup by DES_PERFIL comes back empty.
    servidor.answer("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;",
                    testsupport::table({"MAXPERFIL"}, {{std::int16_t{5}}}));
    servidor.answer("SELECT COD_USU FROM tblUsuarios WHERE COD_USU='HOST';",
                    testsupport::table({"COD_USU"}, {{std::string("HOST")}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura61(cn, MotorBD::SqlServer, log.ruta());
    // The version is written by first reading it, then inserting 614, then deleting every other or
    // NULL row, so the table is never left without a 614 row.
    EXPECT_THAT(servidor.statements(),
                ElementsAreArray(std::vector<std::string>{
                    "ALTER TABLE tblCatClientes ALTER COLUMN MAIL_CFD VARCHAR(255) NOT NULL;",
                    "UPDATE tblFacturasRen SET NUM_LOT='' WHERE (NUM_LOT IS NULL);",
                    "UPDATE tblFacturasRen SET FEC_CAD='1800-01-01' WHERE (FEC_CAD IS NULL);",
                    "UPDATE tblFacturasRen SET PCIO_UNI=0 WHERE (PCIO_UNI IS NULL);",
                    "UPDATE tblFacturasRen SET PCIO_UNI=PCIO_VEN WHERE (PCIO_UNI=0);",
                    "UPDATE tblOfertasAgr SET CAT_AGR=0 WHERE (CAT_AGR IS NULL);",
                    "UPDATE tblAuxCaja SET COD_TERMINAL=0 WHERE (COD_TERMINAL IS NULL);",
                    "UPDATE tblAuxCaja SET COD_TCPROMO=0 WHERE (COD_TCPROMO IS NULL);",
                    "UPDATE tblBitacoraTC SET NUM_TERMINAL='' WHERE (NUM_TERMINAL IS NULL);",
                    "UPDATE tblBitacoraTC SET COD_TCPROMO=0 WHERE (COD_TCPROMO IS NULL);",
                    "UPDATE tblTemporalesTC SET NUM_TERMINAL='' WHERE (NUM_TERMINAL IS NULL);",
                    "UPDATE tblTemporalesTC SET COD_TCPROMO=0 WHERE (COD_TCPROMO IS NULL);",
                    "DELETE FROM tblProveedoresTC WHERE (COD_PROVTC=2);",
                    "SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';",
                    "SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;",
                    "INSERT INTO tblPerfiles (COD_PERFIL,DES_PERFIL) VALUES (6,'HOST');",
                    "SELECT COD_PERFIL FROM tblPerfilPermisos WHERE COD_PERFIL=6;",
                    std::string("INSERT INTO tblPerfilPermisos (COD_PERFIL,") + kPermisos +
                        ") VALUES (6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0);",
                    "SELECT COD_USU FROM tblUsuarios WHERE COD_USU='HOST';",
                    "UPDATE tblBitacoraTC SET APROBACION_MOV='' WHERE (APROBACION_MOV IS NULL);",
                    "UPDATE tblBitacoraTC SET PROPINA_MOVTC=0 WHERE (PROPINA_MOVTC IS NULL);",
                    "UPDATE tblTemporalesTC SET APROBACION_MOV='' WHERE (APROBACION_MOV IS NULL);",
                    "UPDATE tblTemporalesTC SET PROPINA_MOVTC=0 WHERE (PROPINA_MOVTC IS NULL);",
                    "UPDATE tblTCTerminales SET ID_CLIENTE='' WHERE (ID_CLIENTE IS NULL);",
                    "UPDATE tblCajas SET PRINT_TC='' WHERE (PRINT_TC IS NULL);",
                    "DELETE FROM tblProveedoresTC WHERE (COD_PROVTC=3);",
                    "DELETE FROM tblTcPromociones;",
                    "UPDATE tblRenInvFisico SET FEC_CAD='1800-01-01' WHERE (FEC_CAD IS NULL);",
                    "SELECT VER FROM tblVersion;",
                    "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (614,0);",
                    "DELETE FROM tblVersion WHERE VER<>614 OR VER IS NULL;",
                }));
    EXPECT_TRUE(log.registros().empty());
}

// Selects Access while the connection is the SQL Server one: the statement texts follow the engine
// argument. The HOST lookup is answered with 8, so no profile is inserted, and the user row
// carries 8 as TIP_USU.
TEST(ModVersion61Textos, TheHostUserIsInsertedWithTheStoredPassword) {
    testsupport::RecordingServer servidor;
    servidor.answer("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';",
                    testsupport::table({"COD_PERFIL"}, {{std::int16_t{8}}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura61(cn, MotorBD::Access, log.ruta());
    EXPECT_THAT(
        servidor.statements(),
        testing::Contains("INSERT INTO tblUsuarios (COD_USU,NOM_USU,ESTATUS,TIP_USU,PASS1_USU,PASS2_USU,COM_USU,"
                          "MAX_DES) VALUES ('HOST','HOST',0,8,'Hd5KpWn7TsQ=','Hd5KpWn7TsQ=',0,0);"));
    // Access receives date literals in the #yyyy/mm/dd# form instead of quoted text.
    EXPECT_THAT(servidor.statements(), testing::Contains("UPDATE tblFacturasRen SET FEC_CAD=#1800/01/01# WHERE "
                                                         "(FEC_CAD IS NULL);"));
    EXPECT_THAT(servidor.statements(), testing::Not(testing::Contains(testing::HasSubstr("INSERT INTO tblPerfiles"))));
}

}  // namespace
