#pragma once
// Migration 6.2: the card-payment providers rebuilt as 1 and 3 only, the card
// promotions emptied, new card-payment columns filled; version 620. Run again
// over a database at 620 it rebuilds the providers afresh.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The provider rows carry the columns of the run's target VerDestino: code
// and name for 620, the site too for 630, the site and RESP_PROVTC for any
// later target. Logs under "Error en ModificarEstructura62 :"; nothing rises.
void ModificarEstructura62(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
