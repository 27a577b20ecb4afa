#pragma once
// Migration 9.2: the SAT key of the unit 'PAQ', the card terminals' client
// password, card providers 1 and 4 retired and 2, 3 and 5 ensured, article
// pictures and order charges filled, the reserved order service-charge
// article 'YQ_PEDIDO_CARGO_SERV' put back into its reserved state (article,
// group and unit rows; no alternative codes, price-list rows or offers),
// version 920.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura92 :". Only the two date literals
// are made before the handler (an error there rises to the step). The
// versions are taken and not read.
void ModificarEstructura92(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);
