// "BD Global" ticked with a companion kind: the kinds run in box order, the
// chain first, so what the chain's steps set reaches the companion step and
// no step of the chain sees the companion tables the companion step makes.
#include <gtest/gtest.h>

#include <string>

#include "migrations/CorridaCadena.h"
#include "support/CatalogFixture.h"
#include "support/TestServer.h"

namespace {

// The shipped catalog with a default record in a companion table: a pass
// that adds default records for that kind gives it.
std::string CatalogoConRegistro(const std::string& indice, const std::string& registro) {
    std::string fuente = pruebas::CatalogoDistribuido();
    const size_t donde = fuente.find(indice);
    fuente.insert(donde + indice.size(), "  default 1\n    " + registro + "\n");
    return fuente;
}

// A run that starts at 8.9 makes every catalog pass from the 9.0 step on add
// the default records, the companion step's that follows the chain included,
// though the operator did not ask for them.
TEST(CadenaConAnexos, TheNineZeroStepsDefaultRecordsReachTheBranchStepThatFollows) {
    testsupport::CatalogFixture programa(CatalogoConRegistro(
        "  index PK_tblDp_Usuarios primary unique: Id_Usuario\n", "Id_Usuario=SUPERVISOR"));
    testsupport::ScratchDatabase db(pruebas::LeeFixture("suite_v85.sql") + "\n" +
                                    pruebas::LeeFixture("proyecto_dependencia.sql"));
    ASSERT_TRUE(pruebas::Corrida(db).corre(850, 890));
    ASSERT_EQ(db.query("SELECT VER FROM tblVersion;"), "890\n");

    pruebas::Corrida corrida(db);
    ASSERT_FALSE(corrida.ventana.chkRegDef.Value);
    ASSERT_TRUE(corrida.corre(890, 993, {0, 12}));
    EXPECT_EQ(db.query("SELECT Id_Usuario FROM tblDp_Usuarios ORDER BY Id_Usuario;"), "CAJERO\nSUPERVISOR\n");
}

// From 7.4 on a database without central-administration tables: the 8.0 step
// finds none (the companion step that makes them comes after the chain), so
// it adds none of their default records; the companion step's own pass,
// without default records asked for, adds none either.
TEST(CadenaConAnexos, TheEightZeroStepDoesNotSeeTheAdministrationTablesTheCompanionStepMakesLater) {
    testsupport::CatalogFixture programa(CatalogoConRegistro(
        "  index PK_tblAC_Usuarios primary unique: Id_Usuario\n", "Id_Usuario=ADMINISTRADOR"));
    testsupport::ScratchDatabase db(pruebas::LeeFixture("suite_v63.sql"));
    ASSERT_TRUE(pruebas::Corrida(db).corre(630, 740));
    ASSERT_EQ(db.query("SELECT VER FROM tblVersion;"), "740\n");
    ASSERT_EQ(db.query("SHOW TABLES LIKE 'tblAC_Usuarios';"), "");

    pruebas::Corrida corrida(db);
    ASSERT_TRUE(corrida.corre(740, 993, {0, 11}));
    EXPECT_NE(db.query("SHOW TABLES LIKE 'tblAC_Usuarios';"), "");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_Usuarios;"), "0\n");
}

}  // namespace
