#pragma once
// Migration 5.5: the e-invoicing password column widened, three company
// columns retired, the cities' empty municipalities and the PAC setting
// fixed; then the modifier marks of the packages (kits) cleaned up in three
// passes over scratch tables. Both write version 550.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura55 :"; nothing rises to the step.
void ModificarEstructura55(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Logs under "Error en ActualizaCamposVersion55 :". When the first pass cannot
// collect its packages (no tblModificadores, no REC_MODIF), no pass runs and
// the version row is written with no handler, so its failure rises to the
// step. TipoBD keeps the package codes it writes back unchanged on MySQL.
// Within a run the first pass's packages are recorded in the run's table, in
// their order, before its first write, and cleared once the three passes are
// done: a run that finds them finishes a stopped clean-up by walking those
// packages as the first run's walk saw their marks.
void ActualizaCamposVersion55(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
