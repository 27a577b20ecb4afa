#pragma once
// Migration 6.3: payment and card-payment fills, card provider 4 with its
// test site; version 630.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Its first statement (the cash-movement concept copy) runs before its
// handler, so a failure there rises to the step; the rest logs under
// "Error en ModificarEstructura63 :". Provider 4's row carries RESP_PROVTC
// unless the run's target VerDestino is 630.
void ModificarEstructura63(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
