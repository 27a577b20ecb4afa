#pragma once
// Migration 5.2: the structure procedure runs before the step's catalog pass
// on the structure the database had (two retired tables and a column dropped,
// the fiscal folio and the airtime password given their widths); the value
// procedure runs after it and fills the pass's new flag and quantity columns.
// Both write version 520.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Operator;
}  // namespace platform

// Logs under "Error en ModificarEstructura52 :"; nothing rises to the step.
void ModificarEstructura52(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Its statements are the same on every engine; the folder and the progress
// label are taken and not used. Logs under "Error en ActualizaCamposVersion52 :".
void ActualizaCamposVersion52(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog);
