// The steps 5.3 to 5.8: which starting versions make each pass the catalog,
// what each step adds to its procedures (connections, the regime code, the
// credential copies, the airtime refresh), and what a catalog pass that sets
// its error flag leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/PruebaPasos.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "support/CatalogFixture.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// Minimal catalog with only tblVersion's VER and CXC_CENTRAL columns, so a catalog pass has almost
// nothing to compare.
const char* const kCatalogoMinimo = R"(
    table tblVersion
      VER           bigint
      CXC_CENTRAL   flag
)";

// Each case shows whether a starting version makes the step run its catalog pass. 5.3 runs it from
// 511 but not from 510, 5.5 from 531 but not from 530, 5.6 from 541, 5.7 from 551 and 5.8 from
// 561. 5.4 runs it from both 450 and 539.
TEST(PasosVersion5bPaso, TheStartingVersionDecidesEachStepsCatalogPass) {
    struct Caso {
        PasoVersion paso;
        const char* nombre;
        short VerActual;
        bool pasa;
    };
    const Caso casos[] = {
        {Actualiza53, "5.3", 510, false}, {Actualiza53, "5.3", 511, true},  {Actualiza54, "5.4", 450, true},
        {Actualiza54, "5.4", 539, true},  {Actualiza55, "5.5", 530, false}, {Actualiza55, "5.5", 531, true},
        {Actualiza55, "5.5", 549, true},  {Actualiza56, "5.6", 540, false}, {Actualiza56, "5.6", 541, true},
        {Actualiza57, "5.7", 550, false}, {Actualiza57, "5.7", 551, true},  {Actualiza58, "5.8", 560, false},
        {Actualiza58, "5.8", 561, true},
    };
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    for (const Caso& caso : casos) {
        // The trace names the case, for example "5.5 from 531", so that a failure shows which row
        // broke.
        SCOPED_TRACE(std::string(caso.nombre) + " from " + std::to_string(caso.VerActual));
        // No connection opens: a pass asks to retry (and is cancelled, which sets its
        // error flag); a step without a pass fails opening its own connection.
        testsupport::RecordingServer servidor;
        // No connection can open, so the case shows only whether the pass asked the operator to
        // retry.
        servidor.failOpen(testsupport::sqlServerError("08001", 17, "SQL Server does not exist or access denied."));
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana(operador);
        ventana.NombreBD = "suite";
        // When the pass runs, the operator cancels the retry box whose text holds "SQL Server does
        // not exist". That sets the pass's error flag, and the step returns false instead of
        // throwing.
        if (caso.pasa) {
            operador.answerNextBox(platform::vbCancel, "SQL Server does not exist");
            EXPECT_FALSE(caso.paso(ventana, pruebas::kCadenaSqlServer, caso.VerActual, 580, MotorBD::SqlServer));
        } else {
            // Without a pass, the step's own open throws at once and no box is shown.
            EXPECT_THROW(caso.paso(ventana, pruebas::kCadenaSqlServer, caso.VerActual, 580, MotorBD::SqlServer), platform::Error);
            EXPECT_TRUE(operador.boxes().empty());
        }
        // Either way no statement reached the server.
        EXPECT_TRUE(servidor.statements().empty());
    }
}

// The steps as SQL Server receives them, started below their structure tests.
class PasosVersion5b : public testing::Test, protected pruebas::PasosGrabados {};

TEST_F(PasosVersion5b, FiveThreeDropsWhatEscapesItsStructureProcedureAndGoesOn) {
    // The user's check in tblMenusFF runs with no handler: its failure ends the
    // structure procedure before its version row, and the step drops it.
    servidor.answer("SELECT * FROM tblUsuarios WHERE (ESTATUS < 8) ORDER BY COD_USU;",
                    testsupport::table({"COD_USU", "TIP_USU"}, {{std::string("ANA"), std::int16_t{0}}}));
    // The template check for option 146 ("mnuCatModif") finds a row for profile 0.
    servidor.answer(
        "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=0 AND (ORDEN_MENU=146) AND "
        "(NOMBRE_OPCION='mnuCatModif') ;",
        testsupport::table({"COD_PERFIL"}, {{std::int16_t{0}}}));
    // rfind(prefix, 0) == 0 matches any statement that starts with the tblMenusFF query, whatever
    // its WHERE clause. That query fails with 208 (invalid object).
    servidor.fail([](const std::string& sql) { return sql.rfind("SELECT COD_USUARIO FROM tblMenusFF", 0) == 0; },
                  testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblMenusFF'."));

    // The step still returns true, because it drops the failure of its structure procedure.
    EXPECT_TRUE(Actualiza53(ventana, pruebas::kCadenaSqlServer, 510, 530, MotorBD::SqlServer));
    EXPECT_EQ(servidor.connections().size(), 2u);
    // The structure procedure ended before its version insert, so the (530,0) row appears only
    // once.
    EXPECT_EQ(cuenta("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (530,0);"), 1)
        << "only the value procedure wrote the version row";
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>530 OR VER IS NULL;");
    // The dropped failure leaves no log record.
    EXPECT_TRUE(log.registros().empty());
    EXPECT_THAT(textos(),
                ElementsAre("Revisando estructura para versión 5.3...", "Estructura modificada a versión 5.3"));
}

TEST_F(PasosVersion5b, FiveFiveAndFiveSixRunBothProceduresOnOneConnection) {
    // Both procedures of 5.5 write the (550,0) version row, so it is counted twice.
    EXPECT_TRUE(Actualiza55(ventana, pruebas::kCadenaSqlServer, 530, 580, MotorBD::SqlServer));
    EXPECT_EQ(cuenta("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);"), 2);
    EXPECT_TRUE(Actualiza56(ventana, pruebas::kCadenaSqlServer, 540, 580, MotorBD::SqlServer));
    EXPECT_EQ(cuenta("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (560,0);"), 2);
    // Two connections over both steps: each step runs its two procedures on a single connection.
    EXPECT_EQ(servidor.connections().size(), 2u);
    EXPECT_THAT(textos(),
                ElementsAre("Revisando estructura para versión 5.5...", "Estructura modificada a versión 5.5",
                            "Revisando estructura para versión 5.6...", "Estructura modificada a versión 5.6"));
}

TEST_F(PasosVersion5b, FiveSixActivatesTheRegimeChosenInTheWindow) {
    ventana.cmbRegimen.Items = {"PERSONA MORAL", "PERSONA FISICA", "PERSONA FISICA CON ACTIVIDAD EMPRESARIAL"};
    // The regime code is the list index plus one: index 0 gives 1 and index 2 gives 3. Index -1,
    // with nothing chosen, gives 0.
    for (const auto& [indice, codigo] : {std::pair{0, "1"}, std::pair{2, "3"}, std::pair{-1, "0"}}) {
        ventana.cmbRegimen.ListIndex = indice;
        Actualiza56(ventana, pruebas::kCadenaSqlServer, 540, 560, MotorBD::SqlServer);
        // Each code appears in a different statement, so every case must match exactly one UPDATE.
        EXPECT_EQ(cuenta(std::string("UPDATE tblRegimenEmpresa SET ACTIVO=1 WHERE COD_REGIMEN=") + codigo + ";"), 1)
            << indice;
    }
}

TEST_F(PasosVersion5b, FiveSevenCopiesTheFirstCredentialsIntoTheSecondAfterItsProcedure) {
    EXPECT_TRUE(Actualiza57(ventana, pruebas::kCadenaSqlServer, 550, 580, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    ASSERT_GE(sql.size(), 3u);
    // The version cleanup for 570 comes first, then the user copy and then the password copy, as
    // the last three statements.
    EXPECT_THAT(std::vector<std::string>(sql.end() - 3, sql.end()),
                ElementsAre("DELETE FROM tblVersion WHERE VER<>570 OR VER IS NULL;",
                            "UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO;",
                            "UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD;"));
}

TEST_F(PasosVersion5b, FiveSevensCopiesRunWithNoHandler) {
    // The first copy fails with 207.
    servidor.fail("UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO;",
                  testsupport::sqlServerError("42S22", 207, "Invalid column name 'TA_USUARIO2'."));
    // With no handler around the copies, the error escapes as platform::Error.
    EXPECT_THROW(Actualiza57(ventana, pruebas::kCadenaSqlServer, 550, 580, MotorBD::SqlServer), platform::Error);
    // The password copy is never sent.
    EXPECT_EQ(cuenta("UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD;"), 0);
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 5.7...");
    // Nothing is logged, because no handler caught the failure.
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(PasosVersion5b, FiveEightRefreshesTheAirtimeCatalogueAfterItsProcedure) {
    EXPECT_TRUE(Actualiza58(ventana, pruebas::kCadenaSqlServer, 560, 580, MotorBD::SqlServer));
    // The 580 version insert comes before the deletion that starts the airtime refresh.
    EXPECT_LT(posicion("INSERT INTO tblVersion (VER) VALUES (580);"), posicion("DELETE FROM tblEmpresasTA;"));
    // The delete must also fall inside the list the server recorded.
    EXPECT_LT(posicion("DELETE FROM tblEmpresasTA;"), static_cast<long>(servidor.statements().size()));
    EXPECT_THAT(textos(),
                ElementsAre("Revisando estructura para versión 5.8...", "Estructura modificada a versión 5.8"));
}

TEST_F(PasosVersion5b, FiveEightsUntrappedCopyEndsTheStepBeforeTheVersionRowAndTheRefresh) {
    // The starts-with match fails the warehouse copy from purchase headers to purchase lines,
    // whatever follows its prefix.
    servidor.fail(
        [](const std::string& sql) { return sql.rfind("UPDATE r SET COD_ALM=e.COD_ALM FROM tblComprasRen", 0) == 0; },
        testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblComprasEnc'."));
    EXPECT_THROW(Actualiza58(ventana, pruebas::kCadenaSqlServer, 560, 580, MotorBD::SqlServer), platform::Error);
    // Neither the version row nor the refresh is sent after the failing copy.
    EXPECT_EQ(cuenta("INSERT INTO tblVersion (VER) VALUES (580);"), 0);
    EXPECT_EQ(cuenta("DELETE FROM tblEmpresasTA;"), 0);
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 5.8...");
}

// A real MySQL scratch database, with the users whose codes start with D removed from the seed, is
// compared whole before and after each step.
TEST(PasosVersion5bPaso, APassThatCannotRunLeavesTheDatabaseAsItWas) {
    struct Caso {
        PasoVersion paso;
        short VerActual;
        const char* version;
    };
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    // 5.3 from 520 and 5.4 from 530 are both starting versions that run the catalog pass.
    for (const Caso& caso : {Caso{Actualiza53, 520, "5.3"}, Caso{Actualiza54, 530, "5.4"}}) {
        SCOPED_TRACE(caso.version);
        testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() +
                                        "DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';");
        const std::string antes = pruebas::Contenido(db);
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana(operador);
        Bitacora log;
        // The step gets a log path to write to.
        ventana.RutaLog = log.ruta();
        // The context names a database other than the scratch one. The operator answers the "La
        // base de datos no existe" box with OK, and the step returns false.
        ventana.NombreBD = "otra_base";
        operador.answerNextBox(platform::vbOK, "La base de datos no existe");
        EXPECT_FALSE(caso.paso(ventana, db.connectionString(), caso.VerActual, 580, MotorBD::MySql));
        // Neither the structure procedure (which drops columns) nor anything after it ran.
        EXPECT_EQ(pruebas::Contenido(db), antes);
        // Only the opening text was shown, because the step ended at its pass.
        EXPECT_EQ(operador.Progress(), std::string("Revisando estructura para versión ") + caso.version + "...");
    }
}

}  // namespace
