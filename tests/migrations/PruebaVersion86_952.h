#pragma once
// What the tests of the migrations and steps 8.6 to 9.5.2 share: the 8.5 seed database.

#include <string>

#include "migrations/PruebaMigracion.h"

namespace pruebas {

// The text of tests/fixtures/suite_v85.sql.
std::string SemillaV85();

}  // namespace pruebas
