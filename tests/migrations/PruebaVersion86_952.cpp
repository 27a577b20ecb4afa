/*
 * Reads the 8.5 seed database from the fixtures folder.
 */
#include "migrations/PruebaVersion86_952.h"

namespace pruebas {

std::string SemillaV85() { return LeeFixture("suite_v85.sql"); }

}  // namespace pruebas
