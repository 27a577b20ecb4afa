// The steps 9.6 to 9.9.3 as SQL Server receives them: what each adds to its
// procedures (the clean-ups before the catalog pass, the 9.7 captions and the
// withholding and general-public calls), its connections and its texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/PruebaPasos.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "platform/Connection.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace {

// The statements between the first "EXEC sp_tables;" (the check that the
// step's pass can run) and the second (the pass); the check sends nothing else.
std::vector<std::string> EntreListados(const std::vector<std::string>& sql) {
    // The step's first statement must be the listing; if it is not, the test fails but the slice
    // is still computed.
    const auto primero = std::find(sql.begin(), sql.end(), "EXEC sp_tables;");
    EXPECT_EQ(primero, sql.begin());
    // With no listing at all, the clean-up is empty.
    if (primero == sql.end()) return {};
    // Stops at the second listing, or runs to the end if there is none.
    return {primero + 1, std::find(primero + 1, sql.end(), "EXEC sp_tables;")};
}

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

class PasosVersion96_993 : public testing::Test, protected pruebas::PasosGrabados {
protected:
    // SinRespuesta leaves the airtime settings unanswered. NombreBD matches the "suite" qualifier
    // of the listings.
    PasosVersion96_993() : PasosGrabados(TiempoAire::SinRespuesta) { ventana.NombreBD = "suite"; }

    // The fixed clock lives as long as each test.
    pruebas::RelojFijo reloj;
};

TEST_F(PasosVersion96_993, OutsideTheirWindowsTheStepsRunOnlyTheirProceduresOnOneConnection) {
    struct Caso {
        PasoVersion paso;
        short F;
        const char* version;
        const char* ultima;  // the step's last statement
    };
    // Two steps end with a query rather than a version clean-up: 9.8.3 with its order search and
    // 9.9.2 with its count of the menu option.
    const Caso casos[] = {
        {Actualiza96, 940, "9.6", "DELETE FROM tblVersion WHERE VER<>960 OR VER IS NULL;"},
        {Actualiza98, 981, "9.8", "DELETE FROM tblVersion WHERE VER<>980 OR VER IS NULL;"},
        {Actualiza983, 984, "9.8.3",
         "SELECT DISTINCT tblEncPedidos.FOL_PED FROM tblEncPedidos INNER JOIN tblRenPedidos ON "
         "tblEncPedidos.FOL_PED=tblRenPedidos.FOL_PED WHERE (tblEncPedidos.STS_PED NOT "
         "IN(2,4)) AND (FEC_PED>='20231216') AND (NUM_REN=0) ORDER BY FOL_PED;"},
        {Actualiza99, 991, "9.9.0", "DELETE FROM tblVersion WHERE VER<>990 OR VER IS NULL;"},
        // The last option's count answers no row: somebody holds it.
        {Actualiza992, 989, "9.9.2",
         "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusPol WHERE (ORDEN_MENU=60) AND "
         "(NOMBRE_OPCION='mnuConfigura');"},
        {Actualiza993, 989, "9.9.3", "DELETE FROM tblVersion WHERE VER<>993 OR VER IS NULL;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.version);
        testsupport::RecordingServer grabacion;
        testsupport::ScriptedOperator textos;
        ContextoPaso contexto(textos);
        contexto.RutaLog = log.ruta();
        EXPECT_TRUE(caso.paso(contexto, pruebas::kCadenaSqlServer, caso.F, 993, MotorBD::SqlServer));
        // Each step opens exactly one connection outside its window.
        EXPECT_EQ(grabacion.connections().size(), 1u);
        ASSERT_FALSE(grabacion.statements().empty());
        EXPECT_EQ(grabacion.statements().back(), caso.ultima);
        EXPECT_THAT(textos.progressTexts(),
                    ElementsAre(std::string("Revisando estructura para versión ") + caso.version + "...",
                                std::string("Estructura modificada a versión ") + caso.version));
    }
    // No case wrote to the log.
    EXPECT_TRUE(log.registros().empty());
}

// The target decides how far 9.7 goes and which captions it shows. The withholdings and the
// general-public row run only on the way through 9.7.2.
TEST_F(PasosVersion96_993, NineSevenRunsItsProceduresAndCaptionsByTarget) {
    struct Caso {
        short F, T;
        const char* version;  // the last version row
        bool retenciones;     // the withholdings and the general-public article ran
        std::vector<std::string> textos;
    };
    const std::string abre = "Revisando estructura para versión 9.7...";
    // From 950 toward 993, the 9.7.2 caption appears twice around the withholdings before 9.7.5.
    // From 976 toward 972, only the opening text shows, yet the last row is 972.
    const Caso casos[] = {
        {950, 970, "970", false, {abre, "Estructura modificada a versión 9.7"}},
        {950, 971, "971", false, {abre, "Estructura modificada a versión 9.7.1"}},
        {950,
         972,
         "972",
         true,
         {abre, "Estructura modificada a versión 9.7.2", "Calculando retenciones",
          "Agregando registro reservado para factura global a público general",
          "Estructura modificada a versión 9.7.2"}},
        {950,
         993,
         "975",
         true,
         {abre, "Estructura modificada a versión 9.7.2", "Calculando retenciones",
          "Agregando registro reservado para factura global a público general", "Estructura modificada a versión 9.7.2",
          "Estructura modificada a versión 9.7.5"}},
        {976, 993, "975", false, {abre, "Estructura modificada a versión 9.7.5"}},
        {976, 972, "972", false, {abre}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::RecordingServer grabacion;
        testsupport::ScriptedOperator textos;
        ContextoPaso contexto(textos);
        contexto.RutaLog = log.ruta();
        EXPECT_TRUE(Actualiza97(contexto, pruebas::kCadenaSqlServer, caso.F, caso.T, MotorBD::SqlServer));
        const auto& sql = grabacion.statements();
        const auto version = std::find_if(
            sql.rbegin(), sql.rend(), [](const std::string& s) { return s.rfind("INSERT INTO tblVersion", 0) == 0; });
        ASSERT_NE(version, sql.rend());
        EXPECT_EQ(*version, std::string("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (") + caso.version + ",0);");
        const bool retenciones = std::any_of(sql.begin(), sql.end(), [](const std::string& s) {
            return s.find("FROM tblNotasPorFactura") != std::string::npos;
        });
        EXPECT_EQ(retenciones, caso.retenciones);
        // The last statement is the tblUndCosPreArt insert exactly when the withholdings ran.
        EXPECT_EQ(sql.back().rfind("INSERT INTO tblUndCosPreArt", 0) == 0, caso.retenciones);
        EXPECT_EQ(textos.progressTexts(), caso.textos);
        // One repaint after the opening text and one after the last closing caption.
        EXPECT_EQ(
            std::count_if(textos.calls().begin(), textos.calls().end(),
                          [](const auto& call) { return call.kind == testsupport::ScriptedOperator::Call::Refresh; }),
            2);
    }
}

TEST_F(PasosVersion96_993, AnErrorOfTheWithholdingsEndsNineSevenAfterItsVersionRows) {
    // Fails any statement that reads tblNotasPorFactura, matched by a predicate rather than an
    // exact string.
    servidor.fail([](const std::string& sql) { return sql.find("FROM tblNotasPorFactura") != std::string::npos; },
                  testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblNotasPorFactura'."));
    EXPECT_THROW(Actualiza97(ventana, pruebas::kCadenaSqlServer, 950, 993, MotorBD::SqlServer), platform::Error);
    // The 975 row is already sent when the withholdings fail, so the database records 9.7.5 even
    // though the step throws.
    EXPECT_TRUE(envio("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (975,0);"));
    // The general-public lookup never runs after the failure.
    EXPECT_FALSE(envio("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='YQ_CFDI_PUBLICOG_SAT';"));
    EXPECT_EQ(operador.Progress(), "Calculando retenciones");
}

TEST_F(PasosVersion96_993, AConnectionThatCannotOpenEndsTheStepBeforeItsProcedure) {
    servidor.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    // 9.6 throws before sending anything and shows only its opening text.
    EXPECT_THROW(Actualiza96(ventana, pruebas::kCadenaSqlServer, 940, 993, MotorBD::SqlServer), platform::Error);
    EXPECT_TRUE(servidor.statements().empty());
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 9.6...");
}

// ---- the clean-ups before the catalog pass ----

// A catalog of one table, so the pass between the clean-up and the procedures stays short.
const char* const kCatalogoMinimo = R"(
    version 993
    table tblVersion
      VER          bigint
      CXC_CENTRAL  flag
)";

class LimpiezasVersion9 : public PasosVersion96_993 {
protected:
    // Loads a one-table catalogue and lists only tblVersion, so the pass after the clean-up has
    // little to send.
    LimpiezasVersion9() : programa(kCatalogoMinimo) {
        servidor.answer("EXEC sp_tables;",
                        testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"},
                                           {{std::string("suite"), std::string("dbo"), std::string("tblVersion"),
                                             std::string("TABLE"), platform::Null{}}}));
    }

    // The statements the step sent after making sure its pass can run (the
    // first listing of the tables) and before the pass (the second).
    std::vector<std::string> limpieza() const { return EntreListados(servidor.statements()); }

    // Lives as long as each test, so the step's pass reads kCatalogoMinimo.
    testsupport::CatalogFixture programa;
};

// From 975, 9.8 drops tblCatRubros between the two listings and still ends with its 980 clean-up.
// The first connection uses the string given to the step.
TEST_F(LimpiezasVersion9, NineEightDropsTheHeadingsBeforeItsPass) {
    EXPECT_TRUE(Actualiza98(ventana, pruebas::kCadenaSqlServer, 975, 993, MotorBD::SqlServer));
    EXPECT_THAT(limpieza(), ElementsAre("DROP TABLE tblCatRubros;"));
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>980 OR VER IS NULL;");
    EXPECT_EQ(servidor.connections().front(), pruebas::kCadenaSqlServer);
}

// From 985, 9.9.0 sends these four statements in this order; the column drop here has no IF
// EXISTS.
TEST_F(LimpiezasVersion9, NineNineZeroEmptiesTheDataItemsAndDropsTheRetiredSegments) {
    EXPECT_TRUE(Actualiza99(ventana, pruebas::kCadenaSqlServer, 985, 993, MotorBD::SqlServer));
    EXPECT_THAT(limpieza(),
                ElementsAre("DELETE FROM tblDatosxOperacion;", "ALTER TABLE tblDatosxOperacion DROP COLUMN NUM_SEG;",
                            "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", "DROP TABLE tblDefSegmentos;"));
}

// Not a fixture test: each case builds its own server, operator and context. The cases with the
// lower F and pólizas ticked also empty tblCatRubros and tblFolios, and only 9.9.3 from 991 drops
// tblCatRubros and its indexes.
TEST(LimpiezasVersion9Casos, NineNineTwoAndNineNineThreeFollowTheWindowsBoxes) {
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    Bitacora log;
    const std::string renombraPlantilla =
        "UPDATE tblPlantillaMenus SET NOMBRE_OPCION='mnuProEnviarPol',TITULO_OPCION='Enviar pólizas' WHERE "
        "NOMBRE_OPCION='mnuProGenJson' AND ORDEN_MENU=13;";
    const std::string renombraUsuarios =
        "UPDATE tblMenusPol SET NOMBRE_OPCION='mnuProEnviarPol' WHERE NOMBRE_OPCION='mnuProGenJson';";
    struct Caso {
        PasoVersion paso;
        short F;
        bool polizas, registrosDefault;
        std::vector<std::string> limpieza;
    };
    const Caso casos[] = {
        {Actualiza992,
         990,
         true,
         true,
         {"DELETE FROM tblCatRubros;", "DELETE FROM tblDatosxOperacion;",
          "ALTER TABLE tblDatosxOperacion DROP COLUMN IF EXISTS NUM_SEG;",
          "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", "DROP TABLE tblDefSegmentos;", renombraPlantilla,
          renombraUsuarios, "DELETE FROM tblFolios;"}},
        {Actualiza992,
         992,
         false,
         true,
         {"DELETE FROM tblDatosxOperacion;", "ALTER TABLE tblDatosxOperacion DROP COLUMN IF EXISTS NUM_SEG;",
          "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", "DROP TABLE tblDefSegmentos;", renombraPlantilla,
          renombraUsuarios}},
        {Actualiza993,
         991,
         true,
         true,
         {"DELETE FROM tblCatRubros;", "DROP TABLE tblCatRubros;", "DELETE FROM tblDatosxOperacion;",
          "ALTER TABLE tblDatosxOperacion DROP COLUMN IF EXISTS NUM_SEG;",
          "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", "DROP TABLE tblDefSegmentos;", renombraPlantilla,
          renombraUsuarios, "UPDATE tblCatOperaciones SET ACTIVA=0 WHERE ACTIVA IS NULL;", "DELETE FROM tblFolios;",
          "DROP INDEX idxCOD_RUBRO ON tblCatRubros;", "DROP INDEX idxCODRUBRO ON tblCatRubros;",
          "DROP INDEX idxRUBRO_CUENTA ON tblCatRubros;"}},
        {Actualiza993,
         993,
         false,
         true,
         {"DELETE FROM tblDatosxOperacion;", "ALTER TABLE tblDatosxOperacion DROP COLUMN IF EXISTS NUM_SEG;",
          "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", "DROP TABLE tblDefSegmentos;", renombraPlantilla,
          renombraUsuarios, "UPDATE tblCatOperaciones SET ACTIVA=0 WHERE ACTIVA IS NULL;",
          "DROP INDEX idxCOD_RUBRO ON tblCatRubros;", "DROP INDEX idxCODRUBRO ON tblCatRubros;",
          "DROP INDEX idxRUBRO_CUENTA ON tblCatRubros;"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.F);
        testsupport::RecordingServer grabacion;
        // An empty listing, so the second listing shows no table and the slice ends there.
        grabacion.answer(
            "EXEC sp_tables;",
            testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}, {}));
        // The clean-up goes on past a statement that fails.
        grabacion.fail("DELETE FROM tblDatosxOperacion;",
                       testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblDatosxOperacion'."));
        testsupport::ScriptedOperator textos;
        ContextoPaso contexto(textos);
        contexto.RutaLog = log.ruta();
        contexto.NombreBD = "suite";
        // The checkbox values are set on the context before the step runs.
        contexto.chkPolizas.Value = caso.polizas;
        contexto.chkRegDef.Value = caso.registrosDefault;
        EXPECT_TRUE(caso.paso(contexto, pruebas::kCadenaSqlServer, caso.F, 993, MotorBD::SqlServer));
        // The expected list includes the failed statement, in its place.
        EXPECT_THAT(EntreListados(grabacion.statements()), ElementsAreArray(caso.limpieza));
    }
    // Across all cases the failed DELETE left nothing in the log.
    EXPECT_TRUE(log.registros().empty());
}

}  // namespace
