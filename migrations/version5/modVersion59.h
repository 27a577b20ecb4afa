#pragma once
// Migration 5.9.0: the profit margins become a money type, and the service
// invoicing option (47) enters the menus of profile 0 and of the users of
// profiles 0 to 2. Both procedures write version 590; the step runs them
// again over a database already at 590.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// PTO_MAR of tblCatArticulos and tblPrecios: CURRENCY on Access, DECIMAL(13,4)
// NOT NULL elsewhere. Logs under "Error en ModificarEstructura59 :"; nothing
// rises to the step.
void ModificarEstructura59(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// The template rows of option 47 in modules 10 and 11 (each when missing) and
// the user rows in tblMenusPV and tblMenusFF (without a test: a second run
// offers them again, and the tables' keys refuse them, logged). Logs under
// "Error en ActualizaCamposVersion59 :"; nothing rises to the step.
void ActualizaCamposVersion59(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
