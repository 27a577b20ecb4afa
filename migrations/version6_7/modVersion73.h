#pragma once
// Migration 7.3: three interior-number columns take 255 characters, returns
// are marked sent (a run that started below 7.3) or not sent (where unmarked),
// the lot-and-expiry flag is set, new columns are filled, card provider 4 and
// the parameters rows that use it point at its test server, empty expiry dates
// get 1800-01-01, the service-payment provider check runs, and version 730 is
// written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura73 :", but the block from the
// returns to provider 4's site is untrapped: a failure there rises to the step.
void ModificarEstructura73(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
