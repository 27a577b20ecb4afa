#pragma once
// Migrations 8.0 and 8.1 (8.1 has no module of its own).
//
// 8.0 prepares the database for CFDI 3.3 invoices: five text columns widened,
// the SAT keys of payment forms, units, tax types and taxes filled, invoice
// usage and product keys set, the unit 'ACT' and the reserved global-sale
// article ensured, the e-invoice parameters moved to CFDI 3.3 once the machine's
// date has reached 2018-01-01, further columns given neutral values, the
// service-payment provider check, version 800.
//
// 8.1 widens the customs-entry number, fills the payment-complement columns,
// turns the packages' unit key 'KIT' into 'KT', runs the service-payment
// provider check, writes the SAT tax keys again, clears the loyalty token and
// gives the daily-sale invoice lines without a unit the unit PZA; version 810.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Every statement logs under "Error en ModificarEstructura80 :"; nothing rises
// to the step. VerDestino chooses the columns of the global-sale article's rows.
void ModificarEstructura80(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);

// Logs under "Error en ModificarEstructura81 :", but the customs-entry column
// change and the ten statements from the tax keys to the daily-sale units are
// untrapped: a failure there rises to the step before the version row.
// VerActual is taken and not read.
void ModificarEstructura81(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
