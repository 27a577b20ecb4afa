#pragma once
// Migration 9.1: web invoicing pointed at the service again with its concept
// and product key, the course number of restaurant orders and table lines,
// defaults of the company picture, invoice substitution, sent flags and the
// tax codes of purchase-side lines, the delivery statuses 11 to 13 and the
// delivery-person seller type, the country 'MEX', version 910.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Operator;
}  // namespace platform

// Logs under "Error en ModificarEstructura91 :"; nothing rises to the step.
// Only cn and the log are used: the engine, the versions and the progress
// label are taken and left as they are.
void ModificarEstructura91(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           platform::Operator& lblMensaje, const std::string& RutaLog);
