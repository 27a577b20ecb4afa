#pragma once
// What the tests of the 9.6 to 9.9.3 migrations and steps share: the 9.5.2
// seed and the statements a recording SQL Server saw.

#include <string>
#include <vector>

#include "migrations/PruebaMigracion.h"

namespace pruebas {

// The text of tests/fixtures/suite_v952.sql.
std::string SemillaV952();

// The statements from the first that starts with `desde` on (all when none does).
std::vector<std::string> Desde(const std::vector<std::string>& sentencias, const std::string& desde);

}  // namespace pruebas
