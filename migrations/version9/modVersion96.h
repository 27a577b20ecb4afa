#pragma once
// Migration 9.6: the batch-number, expiry and customs-document columns of the
// cost layers and of the warehouse movement lines get their empty values, the
// truck catalogue and the origin-destination and GPS columns are filled, the
// warehouse movements' exchange type 0 becomes 1, and version 960 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Every statement is logged under "Error en ModificarEstructura96 :"; nothing
// rises to the step. The versions are taken and not used.
void ModificarEstructura96(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);
