#pragma once
// Migration 7.0: the card-payment columns of 7.0 get their defaults, card
// provider 2 and eight interest-free instalment promotions are ensured, the
// package description takes 60 characters, the service-payment provider check
// runs, the electronic-money columns get their defaults with provider and
// service 1, each payment form without a SAT payment method takes its
// description, empty expiry dates of physical-inventory lines get 1800-01-01,
// and version 700 is written. Every insert is guarded and every fill touches
// only empty values, so a second run changes nothing but the version row.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura70 :", but the three fills of
// RESP_PROVTC and SAT_MPAGO are untrapped: their failure rises to the step
// before the expiry dates and the version row.
void ModificarEstructura70(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
