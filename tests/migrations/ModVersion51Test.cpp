// Migration 5.1 on the 5.0 seed with the columns its catalog pass adds
// (MariaDB), and as the texts SQL Server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "migrations/version5/modVersion51.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The 5.1 columns as a catalog pass of an older suite left them: nullable, some rows NULL.
const char* const kColumnas51 = R"sql(
ALTER TABLE tblEncPaquetes ADD REC_MODIF SMALLINT NULL;
ALTER TABLE tblRenPaquetes ADD MODIF_OPC SMALLINT NULL, ADD MODIF_INT SMALLINT NULL, ADD MODIF_LISTA SMALLINT NULL;
UPDATE tblRenPaquetes SET MODIF_OPC=1 WHERE COD1_ART='ACEITE1L';
ALTER TABLE tblAreasImpresion ADD TIPO SMALLINT NULL;
ALTER TABLE tblParametrosGenerales ADD FE_MENSAJE TEXT NULL;
INSERT INTO tblParametrosGenerales (COD_SUCU, FE_MENSAJE) VALUES ('CEN', NULL), ('SUR', 'Leyenda propia');
)sql";

// The text the 5.1 procedure writes into FE_MENSAJE where it is NULL. Both the MariaDB test and
// the SQL Server statement list compare against this exact string, so a change to the procedure's
// text has to be copied here.
const std::string kLeyenda =
    "Este documento es una impresión de un Comprobante Fiscal Digital, con Año y Número de Autorización del "
    "contribuyente: [XXXXX] y ha sido generado mediante el servicio de Facturación Electrónica ATEB-COFIDI, "
    "autorizado por el SAT mediante Oficio Número 66745, publicado en el sitio web del SAT el 2010-05-12T14:00:00";

// Each test gets a fresh scratch database built from the 5.0 seed plus kColumnas51, and a
// connection already opened on it.
class ModVersion51 : public testing::Test {
protected:
    // The seed and kColumnas51 run as one script, so the nullable columns and their NULL rows
    // exist before the connection opens; cn is opened in the body, once every member has been
    // built.
    ModVersion51() : db(pruebas::SemillaV50() + kColumnas51) { cn.Open(db.connectionString()); }

    // Runs the 5.1 value procedure as MySQL on the scratch database with the suite path, the
    // scripted operator and the log's path, so a test can then inspect both the rows and the log.
    void migra() { ActualizaCamposVersion51(cn, "C:\\Suite", MotorBD::MySql, operador, log.ruta()); }

    // Everything the procedure may change, as one text.
    std::string datos() const {
        // Joins the output of a query on each table the procedure may touch; every query has a
        // fixed ORDER BY or a single row, so two snapshots compare equal exactly when no row
        // changed.
        return db.query("SELECT COD1_PAQ, REC_MODIF FROM tblEncPaquetes;") +
               db.query("SELECT COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA FROM tblRenPaquetes ORDER BY COD1_ART;") +
               db.query("SELECT COD_AREA, TIPO FROM tblAreasImpresion ORDER BY COD_AREA;") +
               db.query("SELECT COD_SUCU, FE_MENSAJE FROM tblParametrosGenerales ORDER BY COD_SUCU;") +
               db.query("SELECT COD_EMPRESA, CLAVE_TA FROM tblMontosTA ORDER BY CLAVE_TA;") +
               db.query("SELECT COD1_ART, REST_PTOS FROM tblCatArticulos ORDER BY COD1_ART;") +
               db.query("SELECT * FROM tblPlantillaMenus ORDER BY COD_PERFIL, ORDEN_MENU;") +
               db.query("SELECT * FROM tblMenusPV ORDER BY COD_USUARIO, ORDEN_MENU;") +
               db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    // Records every call the procedure makes on the operator; these tests expect none.
    testsupport::ScriptedOperator operador;
    // The log file whose path the procedure receives; registros() and numeros() read back what it
    // wrote.
    Bitacora log;
};

TEST_F(ModVersion51, FillsMovesMarksAndAddsTheMenuOption) {
    migra();
    // The seed's only package header had NULL in REC_MODIF and becomes 0.
    EXPECT_EQ(db.query("SELECT REC_MODIF FROM tblEncPaquetes;"), "0\n");
    // The three modifier flags are set together where MODIF_OPC is NULL.
    EXPECT_EQ(db.query("SELECT COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA FROM tblRenPaquetes ORDER BY COD1_ART;"),
              "ACEITE1L\t1\tNULL\tNULL\nLECHE1L\t0\t0\t0\n");
    // Both print areas had NULL in TIPO after kColumnas51, so both become 0.
    EXPECT_EQ(db.query("SELECT TIPO FROM tblAreasImpresion;"), "0\n0\n");
    // CEN's NULL receives kLeyenda while SUR keeps its own text, because the update matches NULL
    // only.
    EXPECT_EQ(db.query("SELECT COD_SUCU, FE_MENSAJE FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "CEN\t" + kLeyenda + "\nSUR\tLeyenda propia\n");
    // M040 and M050 move from company 1 to 0, while ' T100 ' keeps company 3 and its blanks: the
    // moves name those exact keys under COD_EMPRESA=1, as the SQL Server list below shows.
    EXPECT_EQ(db.query("SELECT COD_EMPRESA, CLAVE_TA FROM tblMontosTA ORDER BY CLAVE_TA;"),
              "3\t T100 \n0\tM040\n0\tM050\n");
    // Every amount key marks its article, blanks around the key trimmed.
    EXPECT_EQ(db.query("SELECT COD1_ART FROM tblCatArticulos WHERE REST_PTOS=1 ORDER BY COD1_ART;"), "M040\nT100\n");
    // Profile 1 already has an option 178 in module 10 and gets no second one.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE, MODULO_EDICION "
                       "FROM tblPlantillaMenus WHERE ORDEN_MENU=178 ORDER BY COD_PERFIL;"),
              "0\tmnuTabAreaSurt\tÁreas de Surtido\t160\t10\n1\tmnuTabAreas\tÁreas\t160\t10\n"
              "2\tmnuTabAreaSurt\tÁreas de Surtido\t160\t10\n3\tmnuTabAreaSurt\tÁreas de Surtido\t160\t10\n");
    // Users of types 0 and 1; the backslash and the quote of a code arrive unchanged.
    EXPECT_EQ(db.query("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusPV WHERE ORDEN_MENU=178 ORDER BY COD_USUARIO;"),
              "ADMIN\tmnuTabAreaSurt\nCAJA\\1\tmnuTabAreaSurt\nD'ANGELO\tmnuTabAreaSurt\n");
    // The version step reads VER, inserts 510 and deletes every other or NULL row, leaving one
    // row.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "510\t0\n");

    // An empty log means that no statement of this run failed.
    EXPECT_TRUE(log.registros().empty());
    EXPECT_TRUE(operador.calls().empty()) << "the progress label is not used";
}

// Running the procedure twice must leave every touched table as it was, with only the repeated
// user menu inserts logged.
TEST_F(ModVersion51, ASecondCallChangesNothingAndLogsTheRefusedUserRows) {
    migra();
    const std::string antes = datos();
    // The profile inserts are preceded by an existence check and are skipped this time, while the
    // user inserts have no check and are refused by the table, which gives three integrity
    // records.
    migra();
    EXPECT_EQ(datos(), antes);
    // The second call's rows for ADMIN, CAJA\1 and D'ANGELO are already there.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kIntegridad, pruebas::kIntegridad, pruebas::kIntegridad));
}

// With tblMontosTA and tblUsuarios dropped, every statement on them fails and is logged, but the
// procedure still goes on to the version write.
TEST_F(ModVersion51, AmountsOrUsersThatCannotBeReadEndTheirLoopsAndTheVersionIsWritten) {
    db.exec("DROP TABLE tblMontosTA; DROP TABLE tblUsuarios;");
    migra();
    // kSinTabla is the number logged for a statement on a missing table; adErrObjectClosed is
    // logged when a recordset whose query failed is then walked or closed.
    const long sinTabla = pruebas::kSinTabla;
    const long cerrada = platform::ado::adErrObjectClosed;
    EXPECT_THAT(log.numeros(), ElementsAre(sinTabla, sinTabla,            // the two carrier moves
                                           sinTabla, cerrada, cerrada,    // the amounts' query, its walk and close
                                           sinTabla, cerrada, cerrada));  // the users' query, its walk and close
    // The version is written after all eight failures.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "510\n");
}

// The recording server returns scripted rows for three queries and keeps every statement it
// receives, so the exact text and order the SQL Server branch sends can be compared.
TEST(ModVersion51Textos, SqlServerReceivesTheSameStatements) {
    testsupport::RecordingServer servidor;
    // The key with blanks shows the trim, because the REST_PTOS update uses 'M040'; 'X\1' shows
    // the backslash reaching SQL Server unchanged.
    servidor.answer("SELECT CLAVE_TA FROM tblMontosTA ORDER BY COD_EMPRESA;",
                    testsupport::table({"CLAVE_TA"}, {{std::string(" M040 ")}, {std::string("X\\1")}}));
    // Only profile 2's existence check returns a row, so profiles 0, 1 and 3 get an insert and
    // profile 2 does not.
    servidor.answer("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=178) AND (COD_PERFIL=2) AND (MODULO_EDICION=10);",
                    testsupport::table({"COD_PERFIL"}, {{std::string("2")}}));
    // Two users of type below 2; 'B\2' checks that the backslash is sent without doubling on SQL
    // Server.
    servidor.answer("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<2;",
                    testsupport::table({"COD_USU"}, {{std::string("ANA")}, {std::string("B\\2")}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    testsupport::ScriptedOperator operador;
    Bitacora log;
    // Runs with the SqlServer engine and an empty suite path.
    ActualizaCamposVersion51(cn, "", MotorBD::SqlServer, operador, log.ruta());

    // Gives the existence check for one profile and its insert at order 178, module 10; the insert
    // follows only when the check returned no row.
    auto plantilla = [](int perfil) {
        const std::string p = std::to_string(perfil);
        return std::vector<std::string>{
            "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=178) AND (COD_PERFIL=" + p + ") AND (MODULO_EDICION=10);",
            "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,MODULO_EDICION) "
            "VALUES (" + p + ",178,'mnuTabAreaSurt','Áreas de Surtido',160,10);"};
    };
    // On SQL Server the three modifier flags are filled by one statement keyed on MODIF_OPC, then
    // come the two company moves, the amount read and one REST_PTOS update per key read, in read
    // order.
    std::vector<std::string> esperadas = {
        "UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE REC_MODIF IS NULL;",
        "UPDATE tblRenPaquetes SET MODIF_OPC=0,MODIF_INT=0,MODIF_LISTA=0 WHERE MODIF_OPC IS NULL;",
        "UPDATE tblAreasImpresion SET TIPO=0 WHERE TIPO IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_MENSAJE='" + kLeyenda + "' WHERE FE_MENSAJE IS NULL;",
        "UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=1) AND (CLAVE_TA='M040');",
        "UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=1) AND (CLAVE_TA='M050');",
        "SELECT CLAVE_TA FROM tblMontosTA ORDER BY COD_EMPRESA;",
        "UPDATE tblCatArticulos SET REST_PTOS=1 WHERE COD1_ART='M040';",
        "UPDATE tblCatArticulos SET REST_PTOS=1 WHERE COD1_ART='X\\1';",
    };
    // Profiles 0 to 3 in order; profile 2 gets only its check because the server answered it with
    // a row.
    for (int perfil : {0, 1, 2, 3}) {
        auto sql = plantilla(perfil);
        esperadas.push_back(sql[0]);
        if (perfil != 2) esperadas.push_back(sql[1]);
    }
    // Each user read gets an insert with no check before it; then comes the version write: read
    // VER, insert 510, delete any other or NULL row.
    for (const char* sql : {"SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<2;",
                            "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('ANA',178,'mnuTabAreaSurt');",
                            "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('B\\2',178,'mnuTabAreaSurt');",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (510,0);", "DELETE FROM tblVersion WHERE VER<>510 OR VER IS NULL;"}) {
        esperadas.push_back(sql);
    }
    // Order and count both matter, so an extra, missing or reordered statement fails this check.
    EXPECT_THAT(servidor.statements(), testing::ElementsAreArray(esperadas));
    EXPECT_TRUE(log.registros().empty());
}

}  // namespace
