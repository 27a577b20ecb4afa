#pragma once
// Migration 5.8: 26 fills of new or empty columns, an index of the invoices'
// sales notes and three columns of the order-ticket log retired, the airtime
// amount 50 ("M050") of carrier 1, and the warehouse of every purchase copied
// from its header to its lines that have none. Writes version 580 in a row
// that names VER alone.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ActualizaCamposVersion58 :". The warehouse copy runs
// with no handler: its failure ends the procedure before its version row and
// rises to the step. The folio and warehouse it copies keep their quotes and
// backslashes on every engine.
void ActualizaCamposVersion58(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
