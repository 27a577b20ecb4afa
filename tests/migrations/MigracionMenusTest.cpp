// The shapes the 9.9.x menu procedures and the untrapped folio statements are
// written in: the template check by name, the first grant with its guard rule,
// the per-user table of each module, and the text of a key read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "migrations/ProgresoCorrida.h"
#include "migrations/PruebaMigracion.h"
#include "support/RecordingBackend.h"

namespace {

using migraciones::Migracion;
using migraciones::OpcionMenu;
using pruebas::Bitacora;
using testing::ElementsAre;

TEST(TextoSql, DoublesQuotesOnEveryEngineAndBackslashesOnMySqlOnly) {
    EXPECT_EQ(TextoSql("O'NEIL\\7", MotorBD::MySql), "O''NEIL\\\\7");
    EXPECT_EQ(TextoSql("O'NEIL\\7", MotorBD::SqlServer), "O''NEIL\\7");
    EXPECT_EQ(TextoSql("O'NEIL\\7", MotorBD::Access), "O''NEIL\\7");
    EXPECT_EQ(TextoSql("x') OR 1=1 OR ('a", MotorBD::SqlServer), "x'') OR 1=1 OR (''a");
    EXPECT_EQ(TextoSql("Ñandú \xF0\x9F\x98\x80", MotorBD::MySql), "Ñandú \xF0\x9F\x98\x80");
}

TEST(TablaMenusUsuario, EachModuleHasItsPerUserTable) {
    EXPECT_STREQ(migraciones::TablaMenusUsuario(10), "tblMenusPV");
    EXPECT_STREQ(migraciones::TablaMenusUsuario(11), "tblMenusFF");
    EXPECT_STREQ(migraciones::TablaMenusUsuario(20), "tblMenusCP");
    EXPECT_STREQ(migraciones::TablaMenusUsuario(70), "tblMenusPol");
    EXPECT_EQ(OpcionMenu({12, "mnuProCons", "Consultar", 10, 70}).insercionUsuario("CONTA"),
              "INSERT INTO tblMenusPol (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('CONTA',12,'mnuProCons');");
}

class PrimeraConcesion : public testing::Test {
protected:
    PrimeraConcesion() { cn.Open(pruebas::kCadenaSqlServer); }

    const OpcionMenu opcion{143, "mnuCatCofepris", "Datos COFEPRIS", 140, 20};
    const std::string cuenta =
        "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusCP WHERE (ORDEN_MENU=143) AND "
        "(NOMBRE_OPCION='mnuCatCofepris');";
    const std::string usuarios = "SELECT COD_USU FROM tblUsuarios WHERE TIP_USU IN (0,1,2);";

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(PrimeraConcesion, ACountThatCannotBeReadCountsAsNobodyAndItsCloseIsLogged) {
    servidor.fail(cuenta, testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblMenusCP'."));
    servidor.answer(usuarios, testsupport::table({"COD_USU"}, {{std::string("ANA")}}));
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).otorgaSiNadieLaTiene(opcion, {0, 1, 2});
    EXPECT_THAT(servidor.statements(),
                ElementsAre(cuenta, usuarios,
                            "INSERT INTO tblMenusCP (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('ANA',143,'mnuCatCofepris');"));
    // The count, its emptiness test on the recordset that never opened, the
    // read of its total (no such field there), its close.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla, platform::ado::adErrObjectClosed,
                                           platform::ado::adErrItemNotFound, platform::ado::adErrObjectClosed));
}

TEST_F(PrimeraConcesion, ACountWithoutARowOrAboveZeroGrantsNobody) {
    // An unscripted query returns no row.
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).otorgaSiNadieLaTiene(opcion, {0, 1, 2});
    servidor.answer(cuenta, testsupport::table({"TOT_REGS"}, {{std::int32_t{1}}}));
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).otorgaSiNadieLaTiene(opcion, {0, 1, 2});
    EXPECT_THAT(servidor.statements(), ElementsAre(cuenta, cuenta));
    EXPECT_TRUE(log.registros().empty());
}

// Within a run the grant is a block recorded in the run's own table around
// its writes. Users who hold the option decide nothing about a grant under
// way: only the record a stopped run left does, and the grant then goes to
// each user of the list without a row at the option's place (ANA has one,
// D'ARCY's code keeps its quote).
TEST_F(PrimeraConcesion, OnlyTheRunsRecordCompletesAGrantUnderWay) {
    const std::string marca =
        "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,BLOQUE) VALUES (0,'concesion mnuCatCofepris 143/20');";
    const std::string limpia = "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='concesion mnuCatCofepris 143/20';";
    const auto inserta = [](const char* usuario) {
        return std::string("INSERT INTO tblMenusCP (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('") + usuario +
               "',143,'mnuCatCofepris');";
    };
    const auto lugar = [](const char* usuario) {
        return std::string("SELECT * FROM tblMenusCP WHERE ORDEN_MENU=143 AND COD_USUARIO='") + usuario + "';";
    };
    struct Caso {
        const char* nombre;
        std::int32_t titulares;              // the count
        std::set<std::string> enCurso;       // the run's record
        std::vector<std::string> enviadas;  // after the count
    };
    const Caso casos[] = {
        {"nobody holds it", 0, {}, {marca, usuarios, inserta("ANA"), inserta("BETO"), inserta("D''ARCY"), limpia}},
        {"held, no record", 2, {}, {}},
        {"held, under way",
         2,
         {"concesion mnuCatCofepris 143/20"},
         {usuarios, lugar("ANA"), lugar("BETO"), inserta("BETO"), lugar("D''ARCY"), inserta("D''ARCY"), limpia}},
        {"another block under way", 2, {"concesion mnuCatCofepris 147/10"}, {}},
    };
    for (const Caso& caso : casos) {
        testsupport::RecordingServer grabadora;
        platform::Connection conexion;
        conexion.Open(pruebas::kCadenaSqlServer);
        grabadora.answer(cuenta, testsupport::table({"TOT_REGS"}, {{caso.titulares}}));
        grabadora.answer(usuarios, testsupport::table({"COD_USU"}, {{std::string("ANA")},
                                                                   {std::string("BETO")},
                                                                   {std::string("D'ARCY")}}));
        grabadora.answer(lugar("ANA"), testsupport::table({"COD_USUARIO"}, {{std::string("ANA")}}));
        Bitacora bitacora;
        {
            migraciones::ProgresoCorrida progreso(caso.enCurso);
            Migracion(conexion, MotorBD::SqlServer, "P", bitacora.ruta()).otorgaSiNadieLaTiene(opcion, {0, 1, 2});
        }
        std::vector<std::string> esperadas{cuenta};
        esperadas.insert(esperadas.end(), caso.enviadas.begin(), caso.enviadas.end());
        EXPECT_THAT(grabadora.statements(), testing::ElementsAreArray(esperadas)) << caso.nombre;
        EXPECT_TRUE(bitacora.registros().empty()) << caso.nombre;
    }
}

TEST_F(PrimeraConcesion, TheTemplateCheckFindsTheOptionByNameAtAnyPlace) {
    servidor.answer(
        "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=0) AND "
        "(MODULO_EDICION=20) ORDER BY ORDEN_MENU;",
        testsupport::table({"ORDEN_MENU"}, {{std::int16_t{150}}}));
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).aseguraPlantilla(opcion, {0, 1});
    EXPECT_THAT(servidor.statements(),
                ElementsAre("SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=0) "
                            "AND (MODULO_EDICION=20) ORDER BY ORDEN_MENU;",
                            "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=1) "
                            "AND (MODULO_EDICION=20) ORDER BY ORDEN_MENU;",
                            "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,"
                            "ES_RAMA_DE,MODULO_EDICION) VALUES (1,143,'mnuCatCofepris','Datos COFEPRIS',140,20);"));
}

}  // namespace
