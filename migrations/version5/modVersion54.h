#pragma once
// Migration 5.4: the structure procedure runs before the step's catalog pass
// and makes the company's address one line of 70 characters; the value
// procedure runs after it and fills the address parts and the pass's new
// columns, retires airtime carrier 6, sets two permission flags by profile and
// adds the menu options "Agregar Empresa" and "Segmentables". Both write
// version 540.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura54 :"; nothing rises to the step.
void ModificarEstructura54(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Its statements are the same on every engine; TipoBD keeps the user codes it
// writes back unchanged on MySQL. Logs under "Error en ActualizaCamposVersion54 :";
// nothing rises to the step.
void ActualizaCamposVersion54(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
