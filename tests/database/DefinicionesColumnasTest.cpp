// The catalog's column definitions of one table, as a catalog pass writes
// them, and nothing at all when the catalog cannot tell them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "database/clsBaseDatos.h"
#include "support/CatalogFixture.h"

namespace {

using Definiciones = std::map<std::string, std::string>;

TEST(DefinicionesColumnas, GivesEachColumnAsThePassWritesItOrNothingWhenTheCatalogCannotTell) {
    testsupport::CatalogFixture programa(R"(
        table tblParametrosGenerales
          COD_SUCU     varchar(10)
          FACT_MOSTRA  flag
          DIAS_CAD     smallint
    )");
    clsBaseDatos bd;
    EXPECT_EQ(bd.DefinicionesColumnas("tblParametrosGenerales", MotorBD::MySql),
              (Definiciones{{"COD_SUCU", "VARCHAR(10) NOT NULL DEFAULT ''"},
                            {"FACT_MOSTRA", "SMALLINT NOT NULL DEFAULT 0"},
                            {"DIAS_CAD", "SMALLINT NOT NULL DEFAULT 0"}}));
    EXPECT_EQ(bd.DefinicionesColumnas("tblParametrosGenerales", MotorBD::SqlServer),
              (Definiciones{{"COD_SUCU", "VARCHAR(10) NOT NULL DEFAULT('')"},
                            {"FACT_MOSTRA", "SMALLINT NOT NULL DEFAULT(0)"},
                            {"DIAS_CAD", "SMALLINT NOT NULL DEFAULT(0)"}}));
    // Access has no catalog pass: no definitions, which is not a failure.
    EXPECT_EQ(bd.DefinicionesColumnas("tblParametrosGenerales", MotorBD::Access), Definiciones{});
    // A table the catalog does not hold, and a catalog that cannot be read.
    EXPECT_EQ(bd.DefinicionesColumnas("tblOtra", MotorBD::MySql), std::nullopt);
    std::filesystem::remove(programa.catalogFile());
    EXPECT_EQ(bd.DefinicionesColumnas("tblParametrosGenerales", MotorBD::MySql), std::nullopt);
}

}  // namespace
