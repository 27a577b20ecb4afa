// Migration 5.4 on the 5.0 seed (MariaDB) and as the texts SQL Server, Access
// and MySQL receive: the company address before the catalog pass; the fills,
// airtime carrier 6, the permission flags by profile and two menu options after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion54.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The 5.4 columns as a catalog pass of an older suite left them (nullable,
// NULL), airtime carrier 6 with its amounts, and menu rows already in place.
const char* const kColumnas54 = R"sql(
ALTER TABLE tblEmpresa ADD EXT_EMP VARCHAR(10) NULL, ADD INT_EMP VARCHAR(10) NULL, ADD COL_EMP VARCHAR(50) NULL,
  ADD CP_EMP VARCHAR(10) NULL;
UPDATE tblEmpresa SET CP_EMP='97000';
CREATE TABLE tblEmpresasTA (COD_EMPRESA SMALLINT NOT NULL PRIMARY KEY, NOM_EMPRESA VARCHAR(30) NULL);
INSERT INTO tblEmpresasTA VALUES (1, 'MOVISTAR'), (6, 'VIRGIN');
INSERT INTO tblMontosTA VALUES (6, 60, 'SM060'), (6, 120, 'SM120'), (6, 200, 'SM200');
ALTER TABLE tblCatArticulos ADD COD_TIPO SMALLINT NULL;
UPDATE tblCatArticulos SET COD_TIPO=0 WHERE COD1_ART='LECHE1L';
UPDATE tblCatArticulos SET COD_TIPO=3 WHERE COD1_ART='PAQ1';
ALTER TABLE tblParametrosGenerales ADD ACT_CIN SMALLINT NULL, ADD CONX_CIN VARCHAR(255) NULL,
  ADD OBLIGA_BASC SMALLINT NULL, ADD FE_LLAVE VARCHAR(255) NULL, ADD FE_LLAVEPWD VARCHAR(255) NULL,
  ADD FE_CERTIFICADO VARCHAR(255) NULL, ADD FE_ZONAHORA VARCHAR(50) NULL, ADD FE_PAC SMALLINT NULL;
INSERT INTO tblParametrosGenerales (COD_SUCU, FE_LLAVE, FE_PAC) VALUES ('CEN', 'llave.key', 2);
ALTER TABLE tblCatAlmacenes ADD AP_ALM SMALLINT NULL;
CREATE TABLE tblConceptos (COD_CON SMALLINT NOT NULL PRIMARY KEY, AP_ABONO SMALLINT NULL);
INSERT INTO tblConceptos VALUES (1, NULL), (2, 1);
ALTER TABLE tblCajas ADD IMP_APTICKET SMALLINT NULL;
CREATE TABLE tblFormasPago (COD_FRP SMALLINT NOT NULL PRIMARY KEY, FRP_APAR SMALLINT NULL);
INSERT INTO tblFormasPago VALUES (1, NULL);
ALTER TABLE tblPerfilPermisos ADD PV_BLOQUEARAPAR SMALLINT NULL, ADD FF_MOVSMESACUENTA SMALLINT NULL;
UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=0, FF_MOVSMESACUENTA=0 WHERE COD_PERFIL=1;
INSERT INTO tblPerfilPermisos VALUES (3, 0, 0), (5, 1, NULL), (6, NULL, 1);
INSERT INTO tblPlantillaMenus VALUES (1, 3, 'mnuOtra', 'Otra', 1, 60), (2, 68, 'mnuAlmacen2', 'Otra', 60, 10);
INSERT INTO tblMenusPV VALUES ('MESERO', 68, 'mnuOtraCosa');
)sql";

// Fixture giving each test its own scratch database, built from SemillaV50Con53a58 followed by
// kColumnas54, with a connection already open on it. Structure tests call ModificarEstructura54
// directly, and value tests go through valores().
class ModVersion54 : public testing::Test {
protected:
    // The seed text and kColumnas54 run as one script, so the 5.4 columns exist with their NULLs
    // before any test body runs. The connection targets the same database that db.query reads.
    ModVersion54() : db(pruebas::SemillaV50Con53a58() + kColumnas54) { cn.Open(db.connectionString()); }

    // Passes MySql because the scratch database is MariaDB, which takes the MySQL statement texts.
    void valores() { ActualizaCamposVersion54(cn, MotorBD::MySql, log.ruta()); }

    // Everything the value procedure may change, as one text.
    std::string datos() const {
        // Joins the results in a fixed order, and the ORDER BY clauses keep row order stable. Two
        // snapshots therefore match only when the data does, and tblVersion is included so that a
        // changed version row shows too.
        return db.query("SELECT * FROM tblEmpresa;") + db.query("SELECT * FROM tblEmpresasTA ORDER BY COD_EMPRESA;") +
               db.query("SELECT * FROM tblMontosTA ORDER BY CLAVE_TA;") +
               db.query("SELECT COD1_ART, COD_TIPO FROM tblCatArticulos ORDER BY COD1_ART;") +
               db.query("SELECT * FROM tblParametrosGenerales;") + db.query("SELECT * FROM tblCatAlmacenes;") +
               db.query("SELECT * FROM tblConceptos;") + db.query("SELECT * FROM tblCajas ORDER BY COD_CAJ;") +
               db.query("SELECT * FROM tblFormasPago;") +
               db.query("SELECT * FROM tblPerfilPermisos ORDER BY COD_PERFIL;") +
               db.query("SELECT * FROM tblPlantillaMenus ORDER BY COD_PERFIL, MODULO_EDICION, ORDEN_MENU;") +
               db.query("SELECT * FROM tblMenusPV ORDER BY COD_USUARIO, ORDEN_MENU;") +
               db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;");
    }

    // Created fresh for each test and read back through query and exec.
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    // Its path goes to each procedure, and tests read back its records (header and number) or just
    // the numbers.
    Bitacora log;
};

TEST_F(ModVersion54, TheAddressBecomesOneLineOf70AndTheSecondLineGoes) {
    // First call, on the seed's address, which fits in 70 characters.
    ModificarEstructura54(cn, MotorBD::MySql, log.ruta());
    // DefinicionColumna reports type and nullability, so "NO" means the NOT NULL of the new
    // definition took effect.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR1_EMP"), "varchar(70) NO");
    EXPECT_EQ(db.query("SELECT DIR1_EMP FROM tblEmpresa;"), "Calle 60 No. 491-A por 57 y 59\n");
    // An empty definition means the column no longer exists.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR2_EMP"), "");
    // One version row, 540 with CXC_CENTRAL 0, as the insert and delete texts checked in the
    // engine test would leave it.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "540\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: the second line is gone, and its drop is logged.
    ModificarEstructura54(cn, MotorBD::MySql, log.ruta());
    // The second call sends the drop of a column that is already gone. The failure is trapped and
    // logged once, and nothing is thrown.
    auto registros = log.registros();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura54 :");
    // The generic number that pruebas expects for a failed command.
    EXPECT_EQ(registros[0].numero, pruebas::kErrorEnComando);
}

TEST_F(ModVersion54, AnAddressLongerThan70IsKeptWholeAndTheChangeLogged) {
    // 71 characters, one more than the new width, so narrowing would cut the text.
    db.exec("UPDATE tblEmpresa SET DIR1_EMP=REPEAT('x', 71);");
    ModificarEstructura54(cn, MotorBD::MySql, log.ruta());
    // The column keeps its width of 100 and stays nullable, so the narrowing is not sent at all.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR1_EMP"), "varchar(100) YES");
    // All 71 characters survive.
    EXPECT_EQ(db.query("SELECT CHAR_LENGTH(DIR1_EMP) FROM tblEmpresa;"), "71\n");
    // The drop of the second line does not depend on the narrowing and still happens.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR2_EMP"), "");
    // Exactly one log entry, the refused change, with no error from the drop.
    EXPECT_THAT(log.numeros(), ElementsAre(migraciones::kErrCambioRecortaria));
    // The version is written even though the change was refused.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "540\n");
}

TEST_F(ModVersion54, FillsRetiresCarrierSixSetsThePermissionsAndAddsTheMenuOptions) {
    valores();
    // Tab-separated fields: the three NULL columns become empty strings, and CP_EMP keeps 97000
    // because only NULLs are filled.
    EXPECT_EQ(db.query("SELECT EXT_EMP, INT_EMP, COL_EMP, CP_EMP FROM tblEmpresa;"), "\t\t\t97000\n");
    // Carrier 6 is deleted and carrier 1 is untouched.
    EXPECT_EQ(db.query("SELECT COD_EMPRESA FROM tblEmpresasTA;"), "1\n");
    // Only SM060 and SM120 move from carrier 6 to 0, because each update names its key. SM200
    // keeps 6, and the seed's rows keep their carriers.
    EXPECT_EQ(db.query("SELECT COD_EMPRESA, CLAVE_TA FROM tblMontosTA ORDER BY CLAVE_TA;"),
              "3\t T100 \n1\tM040\n1\tM050\n0\tSM060\n0\tSM120\n6\tSM200\n");
    // NULL and 0 types both become 1 (LECHE1L went from 0 to 1), while PAQ1 keeps its 3.
    EXPECT_EQ(db.query("SELECT COD1_ART, COD_TIPO FROM tblCatArticulos ORDER BY COD1_ART;"),
              "ACEITE1L\t1\nLECHE1L\t1\nM040\t1\nPAQ1\t3\nT100\t1\n");
    // NULL numbers become 0 and NULL texts ''. FE_LLAVE and FE_PAC keep their values: FE_PAC
    // becomes 1 only when NULL, so 2 stays.
    EXPECT_EQ(db.query("SELECT ACT_CIN, CONX_CIN, OBLIGA_BASC, FE_LLAVE, FE_LLAVEPWD, FE_CERTIFICADO, FE_ZONAHORA, "
                       "FE_PAC FROM tblParametrosGenerales;"),
              "0\t\t0\tllave.key\t\t\t\t2\n");
    // The four results are concatenated. The single 1 is concept 2's AP_ABONO, which kept its
    // value while concept 1's NULL became 0.
    EXPECT_EQ(db.query("SELECT AP_ALM FROM tblCatAlmacenes;") + db.query("SELECT AP_ABONO FROM tblConceptos;") +
                  db.query("SELECT IMP_APTICKET FROM tblCajas;") + db.query("SELECT FRP_APAR FROM tblFormasPago;"),
              "0\n0\n1\n0\n0\n0\n0\n");
    // Blocking after a partial payment for profiles 0 to 3, table-account
    // movements for 0 and 1; the others keep a value they have, NULL becomes 0.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, PV_BLOQUEARAPAR, FF_MOVSMESACUENTA FROM tblPerfilPermisos "
                       "ORDER BY COD_PERFIL;"),
              "0\t1\t1\n1\t1\t1\n2\t1\t0\n3\t1\t0\n4\t0\t0\n5\t1\t0\n6\t0\t1\n");
    // Profile 1 already has a module-60 row at place 3, profile 2 a module-10 row at 68.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, ORDEN_MENU, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE, MODULO_EDICION "
                       "FROM tblPlantillaMenus WHERE ORDEN_MENU IN (3, 68) ORDER BY ORDEN_MENU, COD_PERFIL;"),
              "0\t3\tmnuArchivoAgregarEmp\tAgregar Empresa\t1\t60\n1\t3\tmnuOtra\tOtra\t1\t60\n"
              "0\t68\tmnuAlmSeg\tSegmentables\t60\t10\n1\t68\tmnuAlmSeg\tSegmentables\t60\t10\n"
              "2\t68\tmnuAlmacen2\tOtra\t60\t10\n");
    // Users of types 0 to 2 without a row at 68 (MESERO has one); INVITADO is of type 3.
    EXPECT_EQ(db.query("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusPV WHERE ORDEN_MENU=68 ORDER BY COD_USUARIO;"),
              "ADMIN\tmnuAlmSeg\nCAJA\\1\tmnuAlmSeg\nD'ANGELO\tmnuAlmSeg\nMESERO\tmnuOtraCosa\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "540\t0\n");
    // A clean run logs no error numbers.
    EXPECT_TRUE(log.numeros().empty());
}

TEST_F(ModVersion54, ASecondCallChangesNothingButGrantsTheProfileFlagsAgain) {
    valores();
    // Snapshot after the first run, taken before the two flags are cleared.
    const std::string antes = datos();
    // Clears two flags the rules grant: blocking for profile 2 (below 4) and movements for profile
    // 0 (below 2).
    db.exec(
        "UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=0 WHERE COD_PERFIL=2;"
        "UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=0 WHERE COD_PERFIL=0;");
    // The grants run unconditionally by profile and set both back to 1. The menu checks now find
    // their rows, so nothing is inserted twice.
    valores();
    // Equality shows the flags were restored and no other value changed.
    EXPECT_EQ(datos(), antes);
    EXPECT_TRUE(log.numeros().empty());
}

TEST_F(ModVersion54, UsersThatCannotBeReadEndTheirLoopAndTheVersionIsWritten) {
    // Makes the users' query fail, so the menu loop has no rows to read.
    db.exec("DROP TABLE tblUsuarios;");
    valores();
    // The users' query, its walk's end-of-rows test and its close.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla, platform::ado::adErrObjectClosed,
                                           platform::ado::adErrObjectClosed));
    // The version is still written: the failure ends only the users' loop, not the procedure.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "540\n");
}

TEST(ModVersion54Textos, EachEngineGetsItsAddressChange) {
    struct Caso {
        MotorBD TipoBD;
        const char* cambio;
    };
    // Only the change text differs by engine. Access takes TEXT(70) without NOT NULL, and MySQL
    // uses MODIFY.
    const Caso casos[] = {
        {MotorBD::SqlServer, "ALTER TABLE tblEmpresa ALTER COLUMN DIR1_EMP VARCHAR(70) NOT NULL;"},
        {MotorBD::Access, "ALTER TABLE tblEmpresa ALTER COLUMN DIR1_EMP TEXT(70);"},
        {MotorBD::MySql, "ALTER TABLE tblEmpresa MODIFY DIR1_EMP VARCHAR(70) NOT NULL;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        // Records every statement the connection sends. The connection string is always the SQL
        // Server one, since TipoBD alone picks the texts.
        testsupport::RecordingServer servidor;
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura54(cn, caso.TipoBD, log.ruta());
        // Copied so the MySQL measuring query can be erased.
        std::vector<std::string> sql = servidor.statements();
        // MySQL first measures the longest address (the recording server has none).
        if (caso.TipoBD == MotorBD::MySql) sql.erase(sql.begin());
        // The exact order is change, drop, version read, insert of 540, then deletion of every
        // other version row.
        EXPECT_THAT(sql,
                    ElementsAre(caso.cambio, "ALTER TABLE tblEmpresa DROP COLUMN DIR2_EMP;", "SELECT VER FROM tblVersion;",
                                "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (540,0);",
                                "DELETE FROM tblVersion WHERE VER<>540 OR VER IS NULL;"));
    }
}

TEST(ModVersion54Textos, TheValueProcedureSendsTheSameStatementsOnSqlServer) {
    testsupport::RecordingServer servidor;
    // Profile 1 already has the module-10 row at 68, so it gets no insert.
    servidor.answer("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=68) AND (COD_PERFIL=1) AND (MODULO_EDICION=10);",
                    testsupport::table({"COD_PERFIL"}, {{std::int16_t{1}}}));
    // Two users below type 3. B\2 carries a backslash, which reaches the SQL Server texts
    // unescaped.
    servidor.answer("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU < 3;",
                    testsupport::table({"COD_USU"}, {{std::string("ANA")}, {std::string("B\\2")}}));
    // ANA already has a row at 68, so only B\2 is inserted.
    servidor.answer("SELECT * FROM tblMenusPV WHERE (COD_USUARIO='ANA') AND (ORDEN_MENU=68);",
                    testsupport::table({"COD_USUARIO"}, {{std::string("ANA")}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ActualizaCamposVersion54(cn, MotorBD::SqlServer, log.ruta());

    // The fills come first, in table order. Each permission flag is filled from NULL to 0 and then
    // granted to the profiles below its limit (4 for blocking, 2 for movements).
    std::vector<std::string> esperadas = {
        "UPDATE tblEmpresa SET EXT_EMP='' WHERE EXT_EMP IS NULL;",
        "UPDATE tblEmpresa SET INT_EMP='' WHERE INT_EMP IS NULL;",
        "UPDATE tblEmpresa SET COL_EMP='' WHERE COL_EMP IS NULL;",
        "UPDATE tblEmpresa SET CP_EMP='' WHERE CP_EMP IS NULL;",
        "DELETE FROM tblEmpresasTA WHERE COD_EMPRESA=6;",
        "UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=6) AND (CLAVE_TA='SM060');",
        "UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=6) AND (CLAVE_TA='SM120');",
        "UPDATE tblCatArticulos SET COD_TIPO=1 WHERE COD_TIPO IS NULL;",
        "UPDATE tblCatArticulos SET COD_TIPO=1 WHERE COD_TIPO=0;",
        "UPDATE tblParametrosGenerales SET ACT_CIN=0 WHERE ACT_CIN IS NULL;",
        "UPDATE tblParametrosGenerales SET CONX_CIN='' WHERE CONX_CIN IS NULL;",
        "UPDATE tblParametrosGenerales SET OBLIGA_BASC=0 WHERE OBLIGA_BASC IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_LLAVE='' WHERE FE_LLAVE IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_LLAVEPWD='' WHERE FE_LLAVEPWD IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_CERTIFICADO='' WHERE FE_CERTIFICADO IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_ZONAHORA='' WHERE FE_ZONAHORA IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_PAC=1 WHERE FE_PAC IS NULL;",
        "UPDATE tblCatAlmacenes SET AP_ALM=0 WHERE AP_ALM IS NULL;",
        "UPDATE tblConceptos SET AP_ABONO=0 WHERE AP_ABONO IS NULL;",
        "UPDATE tblCajas SET IMP_APTICKET=0 WHERE IMP_APTICKET IS NULL;",
        "UPDATE tblFormasPago SET FRP_APAR=0 WHERE FRP_APAR IS NULL;",
        "UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=0 WHERE PV_BLOQUEARAPAR IS NULL;",
        "UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=1 WHERE COD_PERFIL < 4;",
        "UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=0 WHERE FF_MOVSMESACUENTA IS NULL;",
        "UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=1 WHERE COD_PERFIL < 2;",
    };
    // The shared prefix of both menu inserts. Each one only appends the values.
    const std::string insercion =
        "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,MODULO_EDICION) "
        "VALUES (";
    // These queries have no answer, and the expected inserts show that an unanswered query counts
    // as finding no row.
    for (int perfil : {0, 1}) {
        const std::string p = std::to_string(perfil);
        esperadas.push_back("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=3) AND (COD_PERFIL=" + p +
                            ") AND (MODULO_EDICION=60);");
        esperadas.push_back(insercion + p + ",3,'mnuArchivoAgregarEmp','Agregar Empresa',1,60);");
    }
    // Place 68 is checked for profiles 0, 1 and 2. The check always runs, but the insert follows
    // only where no row was found.
    for (int perfil : {0, 1, 2}) {
        const std::string p = std::to_string(perfil);
        esperadas.push_back("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=68) AND (COD_PERFIL=" + p +
                            ") AND (MODULO_EDICION=10);");
        if (perfil != 1) esperadas.push_back(insercion + p + ",68,'mnuAlmSeg','Segmentables',60,10);");
    }
    // One users' query, one check per user in the order returned, the insert for B\2 alone, then
    // the version read, insert and cleanup.
    for (const char* sql :
         {"SELECT COD_USU FROM tblUsuarios WHERE TIP_USU < 3;",
          "SELECT * FROM tblMenusPV WHERE (COD_USUARIO='ANA') AND (ORDEN_MENU=68);",
          "SELECT * FROM tblMenusPV WHERE (COD_USUARIO='B\\2') AND (ORDEN_MENU=68);",
          "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('B\\2',68,'mnuAlmSeg');",
          "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (540,0);", "DELETE FROM tblVersion WHERE VER<>540 OR VER IS NULL;"}) {
        esperadas.push_back(sql);
    }
    // ElementsAreArray requires the same count and order, so an extra or reordered statement
    // fails.
    EXPECT_THAT(servidor.statements(), ElementsAreArray(esperadas));
    // Nothing is logged, because every answered or unanswered query succeeded.
    EXPECT_TRUE(log.registros().empty());
}

}  // namespace
