// Migration 5.3 on the 5.0 seed (MariaDB) and as the texts SQL Server, Access
// and MySQL receive: the retired modifier tables, the menu option
// "Modificadores" with its three regimes, the branch code of the cash
// movements and cuts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion53.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The eight settings 5.3 fills, as a catalog pass of an older suite left them: nullable.
const char* const kAjustes53 =
    "ALTER TABLE tblParametrosGenerales ADD TC_URL VARCHAR(255) NULL, ADD CONX_AC VARCHAR(255) NULL, "
    "ADD BD_AC VARCHAR(50) NULL, ADD CONX_DP VARCHAR(255) NULL, ADD BD_DP VARCHAR(50) NULL, ADD ACT_CIN SMALLINT NULL, "
    "ADD CONX_CIN VARCHAR(255) NULL, ADD OBLIGA_BASC SMALLINT NULL;";

// The 5.0 seed extended for 5.3 to 5.8; estructura and valores run the two 5.3 procedures on
// MySQL.
class ModVersion53 : public testing::Test {
protected:
    ModVersion53() : db(pruebas::SemillaV50Con53a58()) { cn.Open(db.connectionString()); }

    void estructura() { ModificarEstructura53(cn, MotorBD::MySql, log.ruta()); }
    void valores() { ActualizaCamposVersion53(cn, "C:\\Suite", MotorBD::MySql, operador, log.ruta()); }

    std::string version() const { return db.query("SELECT VER FROM tblVersion;"); }
    // The users holding the new option: order 146 under the name mnuCatModif in tblMenusFF.
    std::string menusFF() const {
        return db.query(
            "SELECT COD_USUARIO FROM tblMenusFF WHERE ORDEN_MENU=146 AND NOMBRE_OPCION='mnuCatModif' "
            "ORDER BY COD_USUARIO;");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    testsupport::ScriptedOperator operador;
    Bitacora log;
};

// A table already gone (5.2 drops two of them) is passed over without a
// record: a sound database reports no failure there.
TEST_F(ModVersion53, DropsOnlyTheModifierTablesThatHoldNothingAndPassesOverTheOnesGone) {
    // Removes the users whose codes start with D, empties tblListasSeleccionables and drops
    // tblModifComanda, so one table qualifies for the drop and one is already gone.
    db.exec(
        "DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';"
        "DELETE FROM tblListasSeleccionables;"
        "DROP TABLE tblModifComanda;");
    estructura();
    // The emptied table is dropped.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblListasSeleccionables"), "");
    // tblModificadores still holds a row, so it stays.
    EXPECT_EQ(db.query("SELECT DES_MODIF FROM tblModificadores;"), "Sin cebolla\n");
    EXPECT_TRUE(log.registros().empty());
    EXPECT_EQ(version(), "530\n");
}

// A table that is there but cannot be read (here a view over a table gone)
// counts as holding rows and stays; its query, the emptiness test and the
// close of the query that never opened are logged.
TEST_F(ModVersion53, KeepsAndLogsATableItCannotRead) {
    // Replaces tblModifComanda with a view and then drops the view's base table, so the name still
    // exists but any read of it fails.
    db.exec(
        "DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';"
        "DROP TABLE tblModifComanda;"
        "CREATE TABLE tblComandaVieja (NUM_MESA SMALLINT);"
        "CREATE VIEW tblModifComanda AS SELECT NUM_MESA FROM tblComandaVieja;"
        "DROP TABLE tblComandaVieja;");
    estructura();
    // The view is still listed, so it was not dropped.
    EXPECT_NE(db.query("SHOW TABLES LIKE 'tblmodifcomanda';"), "");
    auto registros = log.registros();
    // Three records in order: the failed read, then the emptiness test and the close on the
    // recordset that never opened.
    ASSERT_EQ(registros.size(), 3u);
    for (const auto& registro : registros) EXPECT_EQ(registro.encabezado, "Error en ModificarEstructura53 :");
    EXPECT_EQ(registros[0].numero, pruebas::kFallaProveedor);
    EXPECT_EQ(registros[1].numero, platform::ado::adErrObjectClosed);
    EXPECT_EQ(registros[2].numero, platform::ado::adErrObjectClosed);
    // The read failure does not stop the version write.
    EXPECT_EQ(version(), "530\n");
}

// Adds users of profiles 3 to 6, template rows that already hold mnuCatModif or mnuCatPaq in
// modules 10 and 11, and a user who already has the option.
TEST_F(ModVersion53, AddsTheOptionToItsProfilesAndToTheActiveUsersWhoseProfileHasIt) {
    db.exec(R"sql(
        DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';
        INSERT INTO tblUsuarios VALUES ('ALMACEN', 'Almacenista', 4, 0), ('GERENTE', 'Gerente', 3, 0),
          ('SUPERV', 'Supervisor', 5, 0), ('COCINA', 'Cocina', 6, 0);
        INSERT INTO tblPlantillaMenus VALUES
          (1, 146, 'mnuCatModif', 'Modif. propio', 140, 11),
          (2, 151, 'mnuCatPaq', 'Paquetes 2', 140, 11),
          (3, 150, 'mnuCatPaq', 'Paquetes', 140, 11), (3, 146, 'mnuCatModif', 'Otro', 140, 11),
          (5, 150, 'mnuCatPaq', 'Paquetes', 140, 10),
          (6, 146, 'mnuCatModif', 'Modificadores', 140, 10);
        INSERT INTO tblMenusFF VALUES ('GERENTE', 146, 'mnuCatModif');
    )sql");
    // Profiles 0 and 2 get the default row, profiles 1 and 3 keep their own titles, profile 5 is
    // passed over because its mnuCatPaq row is in module 10, and profile 6's module-10 row is left
    // alone.
    estructura();
    // Profile 2 holds mnuCatPaq twice: its second insert is refused quietly, like profile 3's.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, TITULO_OPCION, ES_RAMA_DE, MODULO_EDICION FROM tblPlantillaMenus "
                       "WHERE NOMBRE_OPCION='mnuCatModif' ORDER BY COD_PERFIL, MODULO_EDICION;"),
              "0\tModificadores\t140\t11\n1\tModif. propio\t140\t11\n2\tModificadores\t140\t11\n"
              "3\tOtro\t140\t11\n6\tModificadores\t140\t10\n");
    // INVITADO is inactive, ALMACEN's and SUPERV's profiles lack the option, GERENTE had it;
    // COCINA's profile has it in another module, which counts; the backslash arrives unchanged.
    EXPECT_EQ(menusFF(), "ADMIN\nCAJA\\1\nCOCINA\nGERENTE\nMESERO\n");
    // The refused template inserts leave no record.
    EXPECT_TRUE(log.registros().empty());
    EXPECT_EQ(version(), "530\n");
}

TEST_F(ModVersion53, AUserWithoutProfileEndsTheOptionQuietlyAndTheVersionIsWritten) {
    // The doubled backslash in the C++ text becomes an escaped backslash in MariaDB, matching the
    // code CAJA\1.
    db.exec(
        "DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';"
        "UPDATE tblUsuarios SET TIP_USU=NULL WHERE COD_USU='CAJA\\\\1';");
    estructura();
    // Users are walked in code order, so only ADMIN, which sorts before CAJA\1, got the option;
    // the NULL profile stops the walk without a record.
    EXPECT_EQ(menusFF(), "ADMIN\n");
    EXPECT_TRUE(log.registros().empty());
    EXPECT_EQ(version(), "530\n");
}

// Unlike the template inserts, a failing user check or insert leaves ModificarEstructura53 as a
// raised error: nothing is logged and the version stays 500.
TEST_F(ModVersion53, AFailingUserCheckOrInsertRisesBeforeTheVersionRow) {
    struct Caso {
        const char* preparacion;
        long error;
        const char* usuarios;  // who got the option before the failure
    };
    const Caso casos[] = {
        // D'ANGELO holds another option at 146, so his insert fails: MESERO, after him, gets nothing.
        {"INSERT INTO tblMenusFF VALUES ('D''ANGELO', 146, 'mnuOtra');", pruebas::kIntegridad,
         "ADMIN\nCAJA\\1\nD'ANGELO\n"},
        {"DROP TABLE tblMenusFF;", pruebas::kSinTabla, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.preparacion);
        testsupport::ScratchDatabase base(pruebas::SemillaV50Con53a58());
        base.exec(caso.preparacion);
        platform::Connection conexion;
        conexion.Open(base.connectionString());
        Bitacora bitacora;
        // errorNumber runs the call and returns the number of the error it raised.
        EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura53(conexion, MotorBD::MySql, bitacora.ruta()); }), caso.error);
        // With tblMenusFF dropped there is nothing to read back, so its empty expectation skips
        // the check.
        if (*caso.usuarios != '\0') {
            EXPECT_EQ(base.query("SELECT COD_USUARIO FROM tblMenusFF ORDER BY COD_USUARIO;"), caso.usuarios);
        }
        // The version write comes after the user step, so it never runs.
        EXPECT_EQ(base.query("SELECT VER FROM tblVersion;"), "500\n");
        EXPECT_TRUE(bitacora.registros().empty());
    }
}

// The value procedure gives movements and cuts without a branch the branch of
// tblParametrosGenerales and fills the eight settings; a second run must leave all three tables
// unchanged.
TEST_F(ModVersion53, GivesTheMovementsAndCutsWithoutBranchTheParametersBranchAndFillsTheSettings) {
    // A single parameters row with branch C\1 and two settings set; the other six are NULL.
    db.exec(std::string(kAjustes53) +
            "INSERT INTO tblParametrosGenerales (COD_SUCU, TC_URL, ACT_CIN) VALUES ('C\\\\1', 'https://tc', 1);");
    valores();
    // The two movements without a branch take C\1, and NTE keeps its own.
    EXPECT_EQ(db.query("SELECT COD_SUCU FROM tblAuxCaja ORDER BY NUM_MOV;"), "C\\1\nC\\1\nNTE\n");
    EXPECT_EQ(db.query("SELECT COD_SUCU FROM tblCortes ORDER BY NUM_CORTE;"), "C\\1\nSUR\n");
    // NULL texts become empty and NULL flags 0, while the values already set stay.
    EXPECT_EQ(db.query("SELECT TC_URL, CONX_AC, BD_AC, CONX_DP, BD_DP, ACT_CIN, CONX_CIN, OBLIGA_BASC "
                       "FROM tblParametrosGenerales;"),
              "https://tc\t\t\t\t\t1\t\t0\n");
    EXPECT_EQ(version(), "530\n");
    EXPECT_TRUE(log.registros().empty());
    EXPECT_TRUE(operador.calls().empty()) << "the progress label is not used";

    // Every condition matches only NULL or empty values, so the second run should find no row to
    // change.
    const std::string antes = db.query("SELECT * FROM tblAuxCaja;") + db.query("SELECT * FROM tblCortes;") +
                              db.query("SELECT * FROM tblParametrosGenerales;");
    valores();
    EXPECT_EQ(db.query("SELECT * FROM tblAuxCaja;") + db.query("SELECT * FROM tblCortes;") +
                  db.query("SELECT * FROM tblParametrosGenerales;"),
              antes);
    EXPECT_TRUE(log.registros().empty());
}

// A missing parameters row gives the empty branch without a record, and a NULL branch gives one
// invalid-use-of-null record; either way the movements get an empty code and the version is
// written.
TEST_F(ModVersion53, ABranchThatIsMissingOrNullGivesTheEmptyText) {
    struct Caso {
        const char* parametros;
        std::vector<long> registros;
    };
    const Caso casos[] = {
        {"SELECT 1;", {}},
        {"INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES (NULL);", {platform::vb::errInvalidUseOfNull}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.parametros);
        testsupport::ScratchDatabase base(pruebas::SemillaV50Con53a58() + kAjustes53 + caso.parametros);
        platform::Connection conexion;
        conexion.Open(base.connectionString());
        Bitacora bitacora;
        ActualizaCamposVersion53(conexion, "", MotorBD::MySql, operador, bitacora.ruta());
        // The movements without a branch read back as empty lines, and NTE is unchanged.
        EXPECT_EQ(base.query("SELECT COD_SUCU FROM tblAuxCaja ORDER BY NUM_MOV;"), "\n\nNTE\n");
        EXPECT_EQ(base.query("SELECT COD_SUCU FROM tblCortes ORDER BY NUM_CORTE;"), "\nSUR\n");
        EXPECT_EQ(bitacora.numeros(), caso.registros);
        EXPECT_EQ(base.query("SELECT VER FROM tblVersion;"), "530\n");
    }
}

// ---- the texts each engine receives ----

std::vector<std::string> Plantillas(int perfil) {
    // The check for mnuCatModif in module 11 for one profile, and the insert at order 146 with
    // title Modificadores under branch 140.
    const std::string p = std::to_string(perfil);
    return {
        "SELECT * FROM tblPlantillaMenus WHERE (COD_PERFIL=" + p +
            ") AND (MODULO_EDICION=11) AND (NOMBRE_OPCION='mnuCatModif') ORDER BY ORDEN_MENU;",
        "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,MODULO_EDICION) "
        "VALUES (" +
            p + ",146,'mnuCatModif','Modificadores',140,11);"};
}

// For each engine, records the drop statements for the modifier tables and the statements that add
// the option to profiles and users, with scripted answers for the reads.
TEST(ModVersion53Textos, EachEngineGetsItsDropsAndTheOptionItsChecks) {
    struct Caso {
        MotorBD TipoBD;
        const char* separador;
        const char* usuario;  // ANA\1 as the engine receives it
    };
    // MySQL receives DROP TABLE IF EXISTS and a doubled backslash inside literals; the other two
    // engines get a plain DROP TABLE and the backslash unchanged.
    const Caso casos[] = {{MotorBD::SqlServer, " ", "ANA\\1"}, {MotorBD::Access, " ", "ANA\\1"}, {MotorBD::MySql, " IF EXISTS ", "ANA\\\\1"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // tblModifComanda answers with a row, so it counts as holding data and is not dropped.
        servidor.answer("SELECT * FROM tblModifComanda;", testsupport::table({"NUM_MESA"}, {{std::int16_t{4}}}));
        const pruebas::Listado tablas = pruebas::ListadoTablas(caso.TipoBD);
        // The listing returns TBLMODIFICADORES in capitals and tblModificadores is still read and
        // dropped, so the name comparison ignores case.
        pruebas::Lista(servidor, tablas, {"tblCajas", "TBLMODIFICADORES", "tblListasSeleccionables", "tblModifComanda"});
        // Only profile 2 holds mnuCatPaq in module 11 among the profiles above 1.
        servidor.answer(
            "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE (COD_PERFIL>1) AND (MODULO_EDICION=11) AND "
            "(NOMBRE_OPCION='mnuCatPaq') ORDER BY ORDEN_MENU;",
            testsupport::table({"COD_PERFIL"}, {{std::int16_t{2}}}));
        // Two active users: the first has profile 2 and a backslash in the code, the second has
        // profile 3.
        servidor.answer("SELECT * FROM tblUsuarios WHERE (ESTATUS < 8) ORDER BY COD_USU;",
                        testsupport::table({"COD_USU", "TIP_USU"}, {{std::string("ANA\\1"), std::int16_t{2}},
                                                                    {std::string("LUIS"), std::int16_t{3}}}));
        // Profile 2 has the option; profile 3's check gets no answer, so the second user is
        // checked in tblMenusFF but gets no insert.
        servidor.answer(
            "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=2 AND (ORDEN_MENU=146) AND "
            "(NOMBRE_OPCION='mnuCatModif') ;",
            testsupport::table({"COD_PERFIL"}, {{std::int16_t{2}}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura53(cn, caso.TipoBD, log.ruta());

        const std::string sep = caso.separador;
        const std::string ana = caso.usuario;
        // Each table's existence is read first from the server's listing (Access has none).
        const std::string listado = caso.TipoBD == MotorBD::Access ? "" : tablas.sql;
        std::vector<std::string> esperadas;
        // For each table, the listing query and then the read; the two unanswered reads are
        // followed by a drop, tblModifComanda by none.
        for (const std::string& sql :
             {listado, std::string("SELECT * FROM tblModificadores;"), "DROP TABLE" + sep + "tblModificadores;", listado,
              std::string("SELECT * FROM tblListasSeleccionables;"), "DROP TABLE" + sep + "tblListasSeleccionables;",
              listado, std::string("SELECT * FROM tblModifComanda;")}) {
            if (!sql.empty()) esperadas.push_back(sql);
        }
        // Profiles 0 and 1 get their check and, with no answer, their insert.
        for (int perfil : {0, 1}) {
            for (const std::string& sql : Plantillas(perfil)) esperadas.push_back(sql);
        }
        // Profile 2, found through mnuCatPaq, gets its insert without a check; then each user gets
        // a profile check and a menu check, and only the first user, whose profile answered, is
        // inserted.
        for (const std::string& sql :
             {std::string("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE (COD_PERFIL>1) AND (MODULO_EDICION=11) AND "
                          "(NOMBRE_OPCION='mnuCatPaq') ORDER BY ORDEN_MENU;"),
              Plantillas(2)[1], std::string("SELECT * FROM tblUsuarios WHERE (ESTATUS < 8) ORDER BY COD_USU;"),
              std::string("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=2 AND (ORDEN_MENU=146) AND "
                          "(NOMBRE_OPCION='mnuCatModif') ;"),
              "SELECT COD_USUARIO FROM tblMenusFF WHERE COD_USUARIO='" + ana +
                  "' AND (ORDEN_MENU=146) AND (NOMBRE_OPCION='mnuCatModif') ;",
              "INSERT INTO tblMenusFF (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('" + ana + "',146,'mnuCatModif');",
              std::string("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=3 AND (ORDEN_MENU=146) AND "
                          "(NOMBRE_OPCION='mnuCatModif') ;"),
              std::string("SELECT COD_USUARIO FROM tblMenusFF WHERE COD_USUARIO='LUIS' AND (ORDEN_MENU=146) AND "
                          "(NOMBRE_OPCION='mnuCatModif') ;"),
              std::string("SELECT VER FROM tblVersion;"),
              std::string("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (530,0);"),
              std::string("DELETE FROM tblVersion WHERE VER<>530 OR VER IS NULL;")}) {
            esperadas.push_back(sql);
        }
        EXPECT_THAT(servidor.statements(), ElementsAreArray(esperadas));
        EXPECT_TRUE(log.registros().empty());
    }
}

// The branch update uses LEN on SQL Server and Access and LENGTH on MySQL; every other statement
// is the same on all three engines.
TEST(ModVersion53Textos, TheBranchConditionIsLenExceptOnMySql) {
    struct Caso {
        MotorBD TipoBD;
        const char* sinCodigo;
    };
    for (const Caso& caso : {Caso{MotorBD::SqlServer, "LEN(COD_SUCU)=0"}, Caso{MotorBD::Access, "LEN(COD_SUCU)=0"}, Caso{MotorBD::MySql, "LENGTH(COD_SUCU)=0"}}) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // Two branch rows come back, but only CEN appears in the updates.
        servidor.answer("SELECT COD_SUCU FROM tblParametrosGenerales;",
                        testsupport::table({"COD_SUCU"}, {{std::string("CEN")}, {std::string("SUR")}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        testsupport::ScriptedOperator operador;
        Bitacora log;
        ActualizaCamposVersion53(cn, "C:\\Suite", caso.TipoBD, operador, log.ruta());
        // The update matches NULL or zero-length codes only, so codes already set keep their
        // value.
        const std::string donde = std::string("' WHERE (COD_SUCU IS NULL) OR (") + caso.sinCodigo + ");";
        EXPECT_THAT(
            servidor.statements(),
            ElementsAre("SELECT COD_SUCU FROM tblParametrosGenerales;", "UPDATE tblAuxCaja SET COD_SUCU='CEN" + donde,
                        "UPDATE tblCortes SET COD_SUCU='CEN" + donde,
                        "UPDATE tblParametrosGenerales SET TC_URL='' WHERE TC_URL IS NULL;",
                        "UPDATE tblParametrosGenerales SET CONX_AC='' WHERE CONX_AC IS NULL;",
                        "UPDATE tblParametrosGenerales SET BD_AC='' WHERE BD_AC IS NULL;",
                        "UPDATE tblParametrosGenerales SET CONX_DP='' WHERE CONX_DP IS NULL;",
                        "UPDATE tblParametrosGenerales SET BD_DP='' WHERE BD_DP IS NULL;",
                        "UPDATE tblParametrosGenerales SET ACT_CIN=0 WHERE ACT_CIN IS NULL;",
                        "UPDATE tblParametrosGenerales SET CONX_CIN='' WHERE CONX_CIN IS NULL;",
                        "UPDATE tblParametrosGenerales SET OBLIGA_BASC=0 WHERE OBLIGA_BASC IS NULL;",
                        "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (530,0);", "DELETE FROM tblVersion WHERE VER<>530 OR VER IS NULL;"));
    }
}

}  // namespace
