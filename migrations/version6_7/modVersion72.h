#pragma once
// Migration 7.2: card providers 1 to 4 are ensured (provider 4 with its test
// server's host as its site), empty expiry dates of physical-inventory lines
// get 1800-01-01, the service-payment provider check runs, and version 720 is
// written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The four provider tests and inserts are untrapped: a failure there (no
// tblProveedoresTC) rises to the step. The rest logs under
// "Error en ModificarEstructura72 :".
void ModificarEstructura72(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
