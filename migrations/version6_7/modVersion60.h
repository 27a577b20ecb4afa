#pragma once
// Migration 6.0 (version code 605): wider address and password columns, the
// accounting-synchronisation tables dropped, lots, sentinel dates and new
// columns filled, the company-identifier row ensured; then the cash
// registers' airtime passwords encrypted.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs every failing statement under "Error en ModificarEstructura60 :";
// nothing rises to the step. Writes version 605.
void ModificarEstructura60(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Replaces every TA_PASSWORD of 1 to 10 characters by its encrypted form
// (the suite's Encriptador, created at the first such password). Longer,
// empty and NULL values stay, so a second run leaves encrypted values alone.
// No handler: any failure, creating the component included, rises to the
// step; the passwords already written stay encrypted. The encrypted form is
// Base64 (no quote, no backslash) and goes into the statement as it is.
void EncriptaPasswordTA(platform::Connection& cn);
