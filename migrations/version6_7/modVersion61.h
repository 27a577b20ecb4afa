#pragma once
// Migration 6.1 (it writes the version code 614): the e-invoice mail column
// widened, invoice-line lots, expiry dates and unit prices completed, the
// card-payment columns filled, card providers 2 and 3 and every card
// promotion removed, and the service profile and user HOST ensured.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The stored password of the user HOST, written unchanged into both of its
// password columns (the form the suite stores its passwords in).
inline constexpr const char* kPasswordHost = "Hd5KpWn7TsQ=";

// Logs every failing statement and read under "Error en ModificarEstructura61 :";
// nothing rises to the step. The HOST permission row and user are created only
// with a HOST profile code that was read or inserted: when the profiles cannot
// be read, or the next code would pass 32767, they are skipped. Writes version 614.
void ModificarEstructura61(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
