// Migration 5.9.0 on a 5.8 database after its catalog pass (MariaDB), and as
// the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/CorridaCadena.h"
#include "migrations/version5/modVersion59.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// BaseCompletada supplies a 5.8 database after its catalog pass, with its own connection.
// ModificarEstructura59 changes the PTO_MAR type in two tables and writes the 590 version row by
// itself.
TEST(ModVersion59, MarginsBecomeMoneyAndKeepTheirValues) {
    pruebas::BaseCompletada base;
    Bitacora log;
    // The MySQL texts run against MariaDB.
    ModificarEstructura59(base.cn, MotorBD::MySql, log.ruta());
    // The column is now DECIMAL(13,4) NOT NULL.
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblCatArticulos", "PTO_MAR"), "decimal(13,4) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblPrecios", "PTO_MAR"), "decimal(13,4) NO");
    // The values survive the type change: 12.5 reads back as 12.5000.
    EXPECT_EQ(base.db.query("SELECT PTO_MAR FROM tblCatArticulos ORDER BY COD1_ART;"), "12.5000\n0.0000\n");
    EXPECT_EQ(base.db.query("SELECT PTO_MAR FROM tblPrecios ORDER BY COD1_ART;"), "20.1250\n0.0000\n");
    // The structure step alone is enough to leave a single 590 row with CXC_CENTRAL 0.
    EXPECT_EQ(base.db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "590\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

// ActualizaCamposVersion59 runs without the structure step first. It adds the menu option and
// writes the version row itself.
TEST(ModVersion59, TheServiceInvoicingOptionGoesToProfileZeroAndToTheUsersUpToProfileTwo) {
    pruebas::BaseCompletada base;
    Bitacora log;
    // The template insert is guarded per module: it happens only when the SELECT for that profile,
    // option and module finds no row.
    ActualizaCamposVersion59(base.cn, MotorBD::MySql, log.ruta());
    // Module 11 already had the option: one row per module.
    EXPECT_EQ(base.db.query("SELECT * FROM tblPlantillaMenus WHERE ORDEN_MENU=47 ORDER BY MODULO_EDICION;"),
              "0\t47\tmnuCarFacServ\tFacturación de Servicios\t40\t10\n"
              "0\t47\tmnuCarFacServ\tFacturación de Servicios\t40\t11\n");
    // Users of profiles 0 to 2 in both modules, the backslash and the quote of a code kept;
    // profile 3 and a user without profile get nothing.
    const std::string usuarios =
        "ADMIN\tmnuCarFacServ\nCAJA\\1\tmnuCarFacServ\nD'ANGELO\tmnuCarFacServ\nMESERO\tmnuCarFacServ\n";
    // tblMenusPV and tblMenusFF must hold the same four users. The escaped backslash and quote in
    // the codes arrive in the database as single characters.
    EXPECT_EQ(base.db.query("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusPV WHERE ORDEN_MENU=47 ORDER BY 1;"),
              usuarios);
    EXPECT_EQ(base.db.query("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusFF WHERE ORDEN_MENU=47 ORDER BY 1;"),
              usuarios);
    EXPECT_EQ(base.db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "590\t0\n");
    // numeros() lists the error numbers that were logged; none are expected on the first call.
    EXPECT_TRUE(log.numeros().empty());

    // Again over a database at 590: no template row more, every user row offered again and refused.
    ActualizaCamposVersion59(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblPlantillaMenus WHERE ORDEN_MENU=47;"), "2\n");
    EXPECT_EQ(base.db.query("SELECT COUNT(*) FROM tblMenusPV WHERE ORDEN_MENU=47;"), "4\n");
    // Four users in two menu tables give 8 rejected inserts, each logged as an integrity error.
    EXPECT_EQ(log.numeros(), std::vector<long>(8, pruebas::kIntegridad));
    // The logged header names the procedure in which the error was trapped.
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ActualizaCamposVersion59 :");
}

// Both procedures run against one recording server, so the statement list holds the structure
// step's texts followed by the field step's, each with its own version rows.
TEST(ModVersion59Textos, EachEngineGetsItsMoneyTypeAndTheSameMenuStatements) {
    struct Caso {
        MotorBD TipoBD;
        const char* tipo;
    };
    // Only the money type differs between the engines: DECIMAL(13,4) NOT NULL on SQL Server,
    // CURRENCY on Access.
    const Caso casos[] = {{MotorBD::SqlServer, "ALTER COLUMN PTO_MAR DECIMAL(13,4) NOT NULL;"}, {MotorBD::Access, "ALTER COLUMN PTO_MAR CURRENCY;"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // The module-11 SELECT gets a row, so only module 10 receives a template insert.
        servidor.answer(
            "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=47) AND (COD_PERFIL=0) AND (MODULO_EDICION=11);",
            testsupport::table({"COD_PERFIL"}, {{std::int16_t{0}}}));
        // With two users answered, each gets a PV insert followed by an FF insert. The CAJA\1 code
        // goes out unchanged, with no backslash doubling on these engines.
        servidor.answer("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<=2;",
                        testsupport::table({"COD_USU"}, {{std::string("ADMIN")}, {std::string("CAJA\\1")}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        // The structure step writes its own 590 version row before the field step starts.
        ModificarEstructura59(cn, caso.TipoBD, log.ruta());
        // The field step writes the 590 row again at its end, which is why the version statements
        // appear twice in the list.
        ActualizaCamposVersion59(cn, caso.TipoBD, log.ruta());
        EXPECT_THAT(
            servidor.statements(),
            ElementsAreArray({
                std::string("ALTER TABLE tblCatArticulos ") + caso.tipo,
                std::string("ALTER TABLE tblPrecios ") + caso.tipo,
                std::string("SELECT VER FROM tblVersion;"),
                std::string("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (590,0);"),
                std::string("DELETE FROM tblVersion WHERE VER<>590 OR VER IS NULL;"),
                std::string("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=47) AND (COD_PERFIL=0) AND "
                            "(MODULO_EDICION=10);"),
                std::string(
                    "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,"
                    "ES_RAMA_DE,MODULO_EDICION) VALUES (0,47,'mnuCarFacServ','Facturación de Servicios',40,10);"),
                std::string("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=47) AND (COD_PERFIL=0) AND "
                            "(MODULO_EDICION=11);"),
                std::string("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<=2;"),
                std::string("INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('ADMIN',47,'mnuCarFacServ');"),
                std::string("INSERT INTO tblMenusFF (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('ADMIN',47,'mnuCarFacServ');"),
                std::string("INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('CAJA\\1',47,'mnuCarFacServ');"),
                std::string("INSERT INTO tblMenusFF (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('CAJA\\1',47,'mnuCarFacServ');"),
                std::string("SELECT VER FROM tblVersion;"),
                std::string("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (590,0);"),
                std::string("DELETE FROM tblVersion WHERE VER<>590 OR VER IS NULL;"),
            }));
        // Nothing failed on the recording server, so the log is empty.
        EXPECT_TRUE(log.registros().empty());
    }
}

}  // namespace
