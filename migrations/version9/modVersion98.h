#pragma once
// Migrations 9.8 and 9.8.3. 9.8 widens the account headings' description,
// clears their placeholders, rewrites eighteen heading texts, fills the
// accounting columns of the catalogues, ensures card-payment provider 6 and
// names provider 5, ensures the automatic-payment service user and writes
// version 980. 9.8.3 fills the order-line, route, visit and cash-register
// columns, writes version 983 and numbers the lines of recent open orders.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs every failure under "Error en ModificarEstructura98 :"; nothing rises.
// Below 980 (VerActual) it empties every heading's CUENTA_RUBRO.
void ModificarEstructura98(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The time of day for the empty visit times is taken outside the handler (a
// failure there rises to the step); everything after it, the renumbering
// included, is logged under "Error en ModificarEstructura983 :". The version
// row 983 is written before the renumbering.
void ModificarEstructura983(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// Gives the lines of every order of the last 90 days whose status is neither 2
// nor 4 and that has a line numbered 0 the numbers 1, 2, 3 ... in the order
// they are read, every column carried over. Each order's numbered lines are
// kept first in a table of its own (tblActualizacionRenPedidos, dropped at the
// end), then the order's lines are deleted and put back from it in one
// transaction; a refused statement leaves the order as it was. Within a run a
// stop anywhere is finished by the next run from that table and the run's
// records. The first failure ends it and rises.
void RenumerarRenglonesPedidos(platform::Connection& cn, MotorBD TipoBD);
