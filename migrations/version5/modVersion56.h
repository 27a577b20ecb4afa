#pragma once
// Migration 5.6: the airtime password column widened to 40; then the pass's
// new columns filled, the cartas, the company's tax regimes and the issue
// places seeded when empty, the regime chosen by the operator marked active,
// restaurant-table lines without date or time stamped with the run's, and
// the menu options "Cargo Masivo" and "Regímenes Fiscales" for profiles 0 and 1
// and their users. Both write version 560.

#include <cstdint>
#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura56 :"; nothing rises to the step.
void ModificarEstructura56(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// CodigoRegimen: 1 "PERSONA MORAL", 2 "PERSONA FISICA", 3 "PERSONA FISICA CON
// ACTIVIDAD EMPRESARIAL", 0 when none was chosen (nothing is activated).
// Logs its fills and inserts under "Error en ActualizaCamposVersion56 :"; the
// tests of the seeded catalogues with their seeds, and the menu and user
// queries with their tests and walks, run with no handler: a failure there
// rises to the step (version 560 is already written by ModificarEstructura56).
void ActualizaCamposVersion56(platform::Connection& cn, MotorBD TipoBD, std::uint8_t CodigoRegimen,
                              const std::string& RutaLog);
