#pragma once
// Migration 9.3: the retired restaurant-orders table dropped, the delivery
// columns and table code of the restaurant order headers filled, version 930.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura93 :", the drop included (on engines
// other than MySQL it fails once the table is gone). The versions are taken
// and not read.
void ModificarEstructura93(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);
