#pragma once
// Migration 9.4: empty price-list, addenda and cash-register columns filled,
// every permission granted to profile 0, the taxes' EN_IMPORTE recoded, the
// tables of the retired accounting synchronisation dropped, version 940.

#include <string>

#include "database/MotorBD.h"

namespace migraciones {
class Migracion;
}

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura94 :"; the drops run silent. The
// versions are taken and not read.
void ModificarEstructura94(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The recoding of tblImpuestos.EN_IMPORTE from the old codes to the new ones:
// every exempt tax and code 3 to 9, code 1 of IVA, IEPS and ISR to 0, code 2
// to 1. Not idempotent: a second pass turns the new 1 of those taxes into 0.
void RecodificaEnImporte(const migraciones::Migracion& m);
