// What a run reads from its data source: the database it names at the moment
// the run starts, in the updater's own session mode whatever the data source
// or the server would set. Whole runs on generated 5.0 databases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteV50.h"
#include "console/frmActIngreso.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"
#include "support/CatalogFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

constexpr double kEscala = 0.02;

// What a server's strict default or a data source's INITSTMT may set.
const char* const kModoEstricto =
    "SET SESSION sql_mode='STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES,ANSI_QUOTES,PIPES_AS_CONCAT,ONLY_FULL_GROUP_BY'";

std::vector<std::string> Textos(const std::vector<testsupport::ScriptedOperator::Call>& cajas) {
    std::vector<std::string> textos;
    for (const auto& caja : cajas) textos.push_back(caja.text);
    return textos;
}

TEST(ModoDeSesion, AStrictDataSourceEndsExactlyAsAPermissiveOne) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    const std::string muestra = generador::SuiteV50(kEscala);
    testsupport::ScratchDatabase permisiva(muestra);
    testsupport::ScratchDatabase estricta(muestra);
    testsupport::addDataSource(estricta.name(), estricta.name(), {.initStatement = kModoEstricto});
    pruebas::RelojFijo reloj;

    pruebas::Corrida enPermisiva(permisiva);
    ASSERT_TRUE(enPermisiva.corre(500, 993));
    pruebas::Corrida enEstricta(estricta);
    EXPECT_TRUE(enEstricta.corre(500, 993));

    EXPECT_EQ(estricta.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_THAT(Textos(enEstricta.operador.boxes()), testing::ElementsAreArray(Textos(enPermisiva.operador.boxes())));
    EXPECT_THAT(enEstricta.registros(), testing::ElementsAreArray(enPermisiva.registros()));
    // Every table, column and row alike, backslashes and apostrophes byte for byte.
    EXPECT_EQ(pruebas::Contenido(estricta), pruebas::Contenido(permisiva));
}

// A server that keeps table names in their letter case (lower_case_table_names=0)
// runs the whole chain over a database whose tables are spelled as the suite
// creates them: every statement names them alike.
TEST(ServidorSensibleAMayusculas, RunsTheWholeChainOverTablesSpelledAsTheSuiteCreatesThem) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(generador::SuiteV50(kEscala), testsupport::caseSensitiveServer());
    pruebas::RelojFijo reloj;
    pruebas::Corrida corrida(db);

    EXPECT_TRUE(corrida.corre(500, 993));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_THAT(corrida.registros(), testing::ElementsAre());
}

// The operator accepts every box (a Retry/Cancel box is cancelled).
class OperadorQueAcepta : public testsupport::ScriptedOperator {
public:
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        answerNextBox(platform::vbOK);
        return ScriptedOperator::MsgBox(prompt, style, title);
    }
};

class OrigenRedirigido : public testing::Test {
protected:
    OrigenRedirigido() : muestra_(generador::SuiteV50(kEscala)), primera(muestra_), segunda(muestra_) {
        ventana.Form_Load();
        controles::Selecciona(ventana.optTipoBD, 1);
        ventana.optTipoBD_Click(1);
    }

    // The operator picks the data source and presses "Actualizar".
    void Actualiza() {
        ventana.cmbDSNList.Clear();
        ventana.cmbDSNList.AddItem(kOrigen);
        ventana.cmbDSNList.ListIndex = 0;
        ventana.cmbDSNList_Click();
        ventana.cmdOpc_Click(0);
    }

    static constexpr const char* kOrigen = "tienda";
    testsupport::CatalogFixture programa{pruebas::CatalogoDistribuido()};
    std::string muestra_;
    testsupport::ScratchDatabase primera;
    testsupport::ScratchDatabase segunda;
    OperadorQueAcepta operador;
    frmActIngreso ventana{operador};
};

// The window stays open between the runs; the operator re-points the data
// source to another database and updates again.
TEST_F(OrigenRedirigido, TheNextRunWorksOnTheDatabaseTheDataSourceNamesNow) {
    testsupport::addDataSource(kOrigen, primera.name());
    Actualiza();
    ASSERT_EQ(primera.query("SELECT VER FROM tblVersion;"), "993\n");
    const std::string comoQuedo = pruebas::Contenido(primera);

    testsupport::addDataSource(kOrigen, segunda.name());
    const size_t cajasAntes = operador.boxes().size();
    Actualiza();
    EXPECT_EQ(ventana.txtNomBD.Text, segunda.name());
    EXPECT_EQ(segunda.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_EQ(operador.boxes().size() - cajasAntes, cajasAntes) << "the same closing boxes";
    EXPECT_EQ(pruebas::Contenido(primera), comoQuedo);
}

TEST_F(OrigenRedirigido, ADataSourceWhosePasswordChangedIsRefusedByTheNextRun) {
    testsupport::addDataSource(kOrigen, primera.name());
    Actualiza();
    ASSERT_EQ(primera.query("SELECT VER FROM tblVersion;"), "993\n");
    const std::string comoQuedo = pruebas::Contenido(primera);

    testsupport::addDataSource(kOrigen, primera.name(), {.password = "equivocada"});
    const size_t cajasAntes = operador.boxes().size();
    Actualiza();
    auto cajas = operador.boxes();
    ASSERT_EQ(cajas.size(), cajasAntes + 2);
    EXPECT_EQ(cajas[cajasAntes].style, platform::vbRetryCancel);
    EXPECT_THAT(cajas[cajasAntes].text, testing::HasSubstr("Access denied"));
    EXPECT_THAT(cajas[cajasAntes + 1].text, testing::StartsWith("No fue posible abrir la base de datos"));
    EXPECT_EQ(pruebas::Contenido(primera), comoQuedo);
}

}  // namespace

