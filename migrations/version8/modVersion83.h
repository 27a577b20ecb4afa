#pragma once
// Migration 8.3: the customer's e-mail takes 100 characters, the loyalty-points
// parameters row is ensured and carries the points activation, point columns
// are filled, the option 'mnuFileOpe' is titled 'Empresa', the payment types'
// CFDI flag is cleared, the default-records check runs when the run started at
// 8.3, and version 830 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura83 :", but the column change (a
// change that would cut stored values included) and the call of the check are
// untrapped. The points activation is carried only from a readable ACTIVO.
void ModificarEstructura83(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The check of 8.3, logged under "Error en ModificarEstructura83 - Revisar Registros Default :".
void RevisarRegistrosDefault83(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
