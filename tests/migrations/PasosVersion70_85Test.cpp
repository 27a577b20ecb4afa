// The steps 7.0 to 8.5 as SQL Server receives them: when each refreshes the
// airtime catalogue and with which texts, what 8.0 does at 730, 740 and 800,
// and its passes over the central-administration and branch tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The main table, a central-administration table with one default record and
// a branch table: each pass stays short and shows what it did.
const char* const kCatalogo = R"(
    version 850
    table tblVersion
      VER          bigint
      CXC_CENTRAL  flag
    table tblAC_Config bd=11
      COD_AC  smallint
      default 1
        COD_AC=1
    table tblDp_Config bd=12
      COD_DP  smallint
)";

// Each structure pass ends with this text under the step's caption, so counting progress texts
// that end with it counts the passes that ran (one for the main pass, plus one per companion
// pass).
const char* const kFinPase = "Base de datos generada...";
// The tests treat a step as having refreshed the airtime catalogue exactly when this statement
// appears in the recording.
const char* const kRefresco = "DELETE FROM tblEmpresasTA;";
// 8.0 sends this when it starts from 730 or 740. A failure here must not stop the step.
const char* const kRetiroBitacora = "DROP TABLE tblBitacoraRem;";
// This matches the catalogue's one default record for tblAC_Config (COD_AC=1). It is sent only
// when a central-administration pass adds defaults.
const char* const kRegistroAC = "INSERT INTO tblAC_Config (COD_AC) VALUES (1);";
// This is the create statement expected for the catalogue's tblDp_Config (COD_DP smallint) when
// the listing does not show that table.
const char* const kCreaDp = "CREATE TABLE tblDp_Config (COD_DP SMALLINT NOT NULL DEFAULT(0));";

// Builds an sp_tables answer with the five listing columns, one TABLE row per name under qualifier
// "suite" and owner "dbo", with REMARKS null. The names given are the tables the step sees as
// existing.
platform::ResultSet Tablas(const std::vector<std::string>& nombres) {
    std::vector<std::vector<platform::Variant>> filas;
    for (const std::string& nombre : nombres) filas.push_back({"suite", "dbo", nombre, "TABLE", platform::Null{}});
    return testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"},
                              std::move(filas));
}

// One step's run on a recording SQL Server of its own.
struct Corrida {
    // The default listing holds only tblVersion, so no companion table exists and 8.0 makes only
    // its main pass.
    explicit Corrida(const std::vector<std::string>& tablas = {"tblVersion"}) {
        // Points the step's log at the Bitacora's file, so a test can read what the step logged.
        contexto.RutaLog = log.ruta();
        // Airtime sales off: the refresh rebuilds carriers and amounts only.
        servidor.answer("SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;",
                        testsupport::table({"TA_AGR", "TA_IMPTO", "TA_ACT"},
                                           {{std::int16_t{0}, std::int16_t{0}, std::int16_t{0}}}));
        // Every listing the step asks for during this run gets the same answer.
        servidor.answer("EXEC sp_tables;", Tablas(tablas));
    }

    // Uses an exact string compare, so the same SQL with different spacing or case counts as not
    // sent.
    bool envio(const std::string& sql) const { return veces(sql) > 0; }
    // Counts whole-statement matches in the recorded order. This catches a statement sent twice,
    // such as a default row added by two passes.
    long veces(const std::string& sql) const {
        return std::count(servidor.statements().begin(), servidor.statements().end(), sql);
    }
    // The progress texts that end with `texto` (a pass shows its lines under the step's caption).
    long textos(const std::string& texto) const {
        // Matches by suffix because a pass prefixes its lines with the step's caption. For
        // example, a text like "<caption> Base de datos generada..." still counts for kFinPase.
        const std::vector<std::string> todos = operador.progressTexts();
        return std::count_if(todos.begin(), todos.end(), [&](const std::string& t) { return t.ends_with(texto); });
    }
    // The progress texts about the airtime catalogue, each repeated text once.
    std::vector<std::string> textosTiempoAire() const {
        std::vector<std::string> propios;
        for (const std::string& texto : operador.progressTexts()) {
            // Only back-to-back repeats collapse. A, A, B gives A, B, but A, B, A keeps all three,
            // so a refresh shown twice in separate places still shows up.
            if (texto.find("tiempo aire") != std::string::npos && (propios.empty() || propios.back() != texto)) {
                propios.push_back(texto);
            }
        }
        return propios;
    }

    // Answers the settings and listing queries and records every statement and connection string
    // the step sends.
    testsupport::RecordingServer servidor;
    // Records progress texts, repaints and message boxes, and can script the reply to the next
    // box.
    testsupport::ScriptedOperator operador;
    // Is built from operador, so operador must stay declared above it to be constructed first.
    ContextoPaso contexto{operador};
    // Gives the path that RutaLog points at and reads back the records the step wrote there.
    Bitacora log;
};

class PasosVersion70_85 : public testing::Test {
protected:
    // Loads kCatalogo, which the steps' structure passes read for the whole test.
    PasosVersion70_85() : programa(kCatalogo) {}
    testsupport::CatalogFixture programa;
};

const std::vector<std::string> kSinTextos;
// The texts of a refresh started from 8.x. 7.4 opens with a different first line (kTextos74).
const std::vector<std::string> kTextosVerifica = {"Verificando tiempo aire...",
                                                  "Verificación de tiempo aire completada"};
const std::vector<std::string> kTextos74 = {"Verificando Empresas de tiempo aire...",
                                            "Verificación de tiempo aire completada"};

// Each case runs one step from F to target T and checks three things: whether kRefresco was sent,
// which airtime texts appeared, and that the closing caption names the step's version.
TEST_F(PasosVersion70_85, EachStepRefreshesTheAirtimeCatalogueOnlyWhereItsConditionHolds) {
    struct Caso {
        PasoVersion paso;
        const char* version;
        // F is the version the database starts from and T is the target of the whole upgrade.
        short F, T;
        bool refresco;
        const std::vector<std::string>& textos;
    };
    // For 7.0 and 7.2 the target decides: 7.0 refreshes toward 700 but not 710, and 7.2 toward 710
    // or 720 but not 730. From 8.1 on, the start decides: each step refreshes only from the
    // version just before its own, e.g. 8.2 from 810 but not from 800.
    const Caso casos[] = {
        {Actualiza70, "7.0", 620, 700, true, kSinTextos},
        {Actualiza70, "7.0", 620, 710, false, kSinTextos},
        {Actualiza72, "7.2", 700, 710, true, kSinTextos},
        {Actualiza72, "7.2", 700, 720, true, kSinTextos},
        {Actualiza72, "7.2", 700, 730, false, kSinTextos},
        {Actualiza73, "7.3", 710, 993, true, kSinTextos},
        {Actualiza74, "7.4", 720, 993, true, kTextos74},
        {Actualiza74, "7.4", 730, 993, false, kSinTextos},
        {Actualiza81, "8.1", 740, 993, false, kSinTextos},
        {Actualiza81, "8.1", 800, 993, true, kTextosVerifica},
        {Actualiza82, "8.2", 800, 993, false, kSinTextos},
        {Actualiza82, "8.2", 810, 993, true, kTextosVerifica},
        {Actualiza83, "8.3", 810, 993, false, kSinTextos},
        {Actualiza83, "8.3", 820, 993, true, kTextosVerifica},
        {Actualiza84, "8.4", 820, 993, false, kSinTextos},
        {Actualiza84, "8.4", 830, 993, true, kTextosVerifica},
        {Actualiza85, "8.5", 830, 993, false, kSinTextos},
        {Actualiza85, "8.5", 840, 993, true, kTextosVerifica},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.version) + " from " + std::to_string(caso.F) + " to " + std::to_string(caso.T));
        // A fresh Corrida per case, so statements and texts from earlier cases cannot satisfy a
        // later case's checks.
        Corrida corrida;
        // The step returns true whether or not it refreshes.
        EXPECT_TRUE(caso.paso(corrida.contexto, pruebas::kCadenaSqlServer, caso.F, caso.T, MotorBD::SqlServer));
        EXPECT_EQ(corrida.envio(kRefresco), caso.refresco);
        // ElementsAreArray with kSinTextos requires that no airtime text was shown at all, not
        // just no refresh statement.
        EXPECT_THAT(corrida.textosTiempoAire(), ElementsAreArray(caso.textos));
        // Progress() is the last text shown, so the closing caption must come after any refresh
        // texts.
        EXPECT_EQ(corrida.operador.Progress(), std::string("Estructura modificada a versión ") + caso.version);
    }
}

TEST_F(PasosVersion70_85, EightZeroDropsPassesAndRefreshesByTheVersionItStartsFrom) {
    struct Caso {
        short F;
        bool retiro, pase, refresco;
    };
    // From 730: drop and refresh, no pass. From 740: drop and pass, no refresh. From 800: pass
    // only.
    const Caso casos[] = {
        {730, true, false, true},
        {740, true, true, false},
        {800, false, true, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.F);
        Corrida corrida;
        EXPECT_TRUE(Actualiza80(corrida.contexto, pruebas::kCadenaSqlServer, caso.F, 993, MotorBD::SqlServer));
        EXPECT_EQ(corrida.envio(kRetiroBitacora), caso.retiro);
        // A pass that runs shows its closing text exactly once.
        EXPECT_EQ(corrida.textos(kFinPase), caso.pase ? 1 : 0);
        EXPECT_EQ(corrida.envio(kRefresco), caso.refresco);
        // The refresh texts appear only together with the refresh statement.
        EXPECT_EQ(corrida.textosTiempoAire(), caso.refresco ? kTextosVerifica : kSinTextos);
        if (caso.retiro) {
            // The drop goes first, on a connection of its own; when a pass follows, only the
            // check that the pass can run (its own connection and listing) comes before it.
            const auto& enviados = corrida.servidor.statements();
            // With a pass, the listing that checks the pass can run comes first, so the drop is
            // the second statement (index 1). Without a pass, the drop is the first.
            EXPECT_EQ(enviados.at(caso.pase ? 1 : 0), kRetiroBitacora);
            if (caso.pase) {
                EXPECT_EQ(enviados.front(), "EXEC sp_tables;");
            }
            // 2 connections without a pass and 4 with one, counting the drop's own connection.
            EXPECT_EQ(corrida.servidor.connections().size(), caso.pase ? 4u : 2u);
        }
        // Every case ends with the 8.0 version row, whatever path the step took.
        EXPECT_TRUE(corrida.envio("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (800,0);"));
        EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 8.0");
    }
}

// Scripts the drop to fail with SQL Server's "cannot drop" error. The step must still return true
// and reach its version row.
TEST_F(PasosVersion70_85, EightZeroFailingToDropTheRetiredTableGoesOn) {
    Corrida corrida;
    corrida.servidor.fail(kRetiroBitacora,
                          testsupport::sqlServerError("42S02", 3701, "Cannot drop the table 'tblBitacoraRem'."));
    EXPECT_TRUE(Actualiza80(corrida.contexto, pruebas::kCadenaSqlServer, 730, 993, MotorBD::SqlServer));
    EXPECT_TRUE(corrida.envio("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (800,0);"));
    // The failed drop leaves no record in the log.
    EXPECT_TRUE(corrida.log.registros().empty());
}

// Companion tables are detected from the listing. tblAC_Config already exists and tblDp_Config
// does not, so one pass adds a row and the other creates a table.
TEST_F(PasosVersion70_85, EightZeroPassesTheCompanionTablesItHoldsWithTheirDefaultsEvenWhenUnticked) {
    // tblAC_Usuarios and tblDp_Usuarios in the listing are what lead to the central-administration
    // and branch passes.
    Corrida corrida({"tblVersion", "tblAC_Usuarios", "tblAC_Config", "tblDp_Usuarios"});
    // Defaults unticked: the main pass must not add defaults, but the companion passes still do.
    corrida.contexto.bRegistrosDefault = false;
    EXPECT_TRUE(Actualiza80(corrida.contexto, pruebas::kCadenaSqlServer, 800, 993, MotorBD::SqlServer));
    // The central-administration table exists: only its default records add the row.
    EXPECT_EQ(corrida.veces(kRegistroAC), 1);
    // Both companion passes add their defaults; the main pass does not.
    EXPECT_EQ(corrida.textos("Agregando registros default..."), 2);
    // The branch table is missing: its pass creates it.
    EXPECT_TRUE(corrida.envio(kCreaDp));
    // Walks the texts once, each search starting at the previous match. Every expected line must
    // appear in this order, with other texts allowed in between.
    const std::vector<std::string> textos = corrida.operador.progressTexts();
    const std::vector<std::string> pasos = {"Revisando estructura para tablas AC...", "tblAC_Config",
                                            "Completada modificación a tablas AC", "Revisando estructura para tablas DP...",
                                            "tblDp_Config", "Completada modificación a tablas DP",
                                            "Estructura modificada a versión 8.0"};
    auto desde = textos.begin();
    for (const std::string& paso : pasos) {
        desde = std::find_if(desde, textos.end(), [&](const std::string& t) { return t.ends_with(paso); });
        // ASSERT stops at the first line not found after its predecessor, naming it in the
        // failure.
        ASSERT_NE(desde, textos.end()) << paso << " in its place";
    }
    // The main pass, then one pass for each kind of companion table.
    EXPECT_EQ(corrida.textos(kFinPase), 3);
    // The step leaves the operator's choice as it found it after the companion passes.
    EXPECT_FALSE(corrida.contexto.bRegistrosDefault);
}

// tblAC_Config alone in the listing starts no pass: only the companion user tables (absent here)
// do.
TEST_F(PasosVersion70_85, EightZeroWithoutCompanionTablesMakesNoCompanionPass) {
    Corrida corrida({"tblVersion", "tblAC_Config"});
    EXPECT_TRUE(Actualiza80(corrida.contexto, pruebas::kCadenaSqlServer, 800, 993, MotorBD::SqlServer));
    EXPECT_FALSE(corrida.envio(kRegistroAC));
    EXPECT_FALSE(corrida.envio(kCreaDp));
    EXPECT_EQ(corrida.textos("Revisando estructura para tablas AC..."), 0);
    EXPECT_EQ(corrida.textos("Revisando estructura para tablas DP..."), 0);
    // Only the main pass ran.
    EXPECT_EQ(corrida.textos(kFinPase), 1);
}

// The branch pass fails on its CREATE TABLE. The step shows the error in one box and still
// finishes 8.0.
TEST_F(PasosVersion70_85, EightZeroGoesOnAfterACompanionPassEndsOnAnError) {
    Corrida corrida({"tblVersion", "tblAC_Usuarios", "tblAC_Config", "tblDp_Usuarios"});
    corrida.servidor.fail(kCreaDp, testsupport::sqlServerError("42000", 262, "CREATE TABLE permission denied."));
    // Scripts an OK reply to the next message box and expects it to carry the server's error text.
    corrida.operador.answerNextBox(platform::vbOK, "CREATE TABLE permission denied.");
    EXPECT_TRUE(Actualiza80(corrida.contexto, pruebas::kCadenaSqlServer, 800, 993, MotorBD::SqlServer));
    EXPECT_TRUE(corrida.envio(kCreaDp));
    // Exactly one box: the failed create is not retried or reported twice.
    EXPECT_EQ(corrida.operador.boxes().size(), 1u);
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 8.0");
}

}  // namespace
