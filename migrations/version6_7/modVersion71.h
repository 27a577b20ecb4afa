#pragma once
// Migration 7.1, which has no step of its own (the steps for 7.2 and 7.3 run
// it): the invoiced notes' totals get a default, empty expiry dates of
// physical-inventory lines get 1800-01-01, the service-payment provider check
// runs, and version 710 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura71 :"; nothing rises to the step.
void ModificarEstructura71(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
