#pragma once
// Migration 5.7: payment-method defaults of the customers, the cash
// registers' second airtime credentials, the airtime service's address, the
// PFX path and reconciliation flag of the electronic invoices, and the branch
// of the cash-register movements and cash cuts. Writes version 570.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ActualizaCamposVersion57 :"; nothing rises to the step.
// The branch code it copies keeps its quotes and backslashes on every engine.
void ActualizaCamposVersion57(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
