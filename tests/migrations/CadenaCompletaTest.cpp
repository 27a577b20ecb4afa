// The whole chain end to end: a database at 5.0 brought to 9.9.3 by the real
// dispatcher, every step with its catalog pass over the shipped catalog, its
// migrations and its airtime refresh, on MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "migrations/CorridaCadena.h"
#include "migrations/Semilla53a58.h"
#include "support/CatalogFixture.h"
#include "support/TestServer.h"

namespace {

using testing::ElementsAre;

// What the seed makes fail on purpose, and nothing else: the user D'ANGELO
// breaks the statements that carry his code (quotes are not doubled there),
// a few retired columns, tables and indices are already gone, the airtime
// password column keeps its longer values, a menu row is already there, and
// a query that failed has its test and its close logged after it.
bool esFallaEsperada(const std::string& descripcion) {
    for (const char* causa : {"near 'ANGELO", "check that it exists", "doesn't exist", "que se recortarían",
                              "Duplicate entry", "Operation is not allowed when the object is closed."}) {
        if (descripcion.find(causa) != std::string::npos) return true;
    }
    return false;
}

TEST(CadenaCompleta, FromFiveZeroToNineNineThree) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58());
    pruebas::Corrida corrida(db);

    ASSERT_TRUE(corrida.corre(500, 993));
    const std::vector<std::string> pasos = corrida.pasos();
    EXPECT_EQ(std::set<std::string>(pasos.begin(), pasos.end()).size(), 49u);
    EXPECT_EQ(pasos.front(), "5.0");
    EXPECT_EQ(pasos.back(), "9.9.3");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    for (const auto& registro : corrida.log.registros()) {
        EXPECT_TRUE(esFallaEsperada(registro.descripcion))
            << registro.encabezado << registro.numero << " " << registro.descripcion;
    }

    // Run again from where it stands: only 9.9.3 runs, and the version stays.
    pruebas::Corrida otra(db);
    ASSERT_TRUE(otra.corre(993, 993));
    EXPECT_THAT(otra.pasos(), ElementsAre("9.9.3"));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
}

}  // namespace
