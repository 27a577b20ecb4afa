#pragma once
// The seed of the 5.3 to 5.8 tests: the 5.0 seed with what a 5.0 database
// holds for the migrations 5.3 to 5.8 (tests/fixtures/suite_v50_53a58.sql).

#include <string>

#include "migrations/PruebaMigracion.h"

namespace pruebas {

inline std::string SemillaV50Con53a58() { return SemillaV50() + LeeFixture("suite_v50_53a58.sql"); }

}  // namespace pruebas
