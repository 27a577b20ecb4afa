#pragma once
// Migration 7.4: the warehouses' cyclic-inventory settings get their defaults,
// new columns of parameters, orders, purchase orders, customers, sales
// documents, invoices and the company row are filled, every main branch's flag
// becomes 1, card provider 4 points at its test server, the cycle-count option
// "Generar Conteo" goes into the menu templates of profiles 0 to 2 and the
// menus of their users, the service-payment provider check runs, empty expiry
// dates get 1800-01-01, and version 740 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The fills up to the main-branch flag run untrapped: a failure there rises to
// the step. From the menu option on every statement logs under
// "Error en ModificarEstructura74 :". The users' rows are inserted without a
// test, so a second run's duplicates are refused by the menu tables' keys and
// logged. VerActual is taken and not read.
void ModificarEstructura74(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
