#pragma once
// Migration 9.0: the antibiotic log's prescription column widened to 70,
// defaults of the pharmacy, ticket-picture, web-invoicing, permission and
// print-area columns, profile 0 granted the three purchase permissions, sales
// without a client given 'PUBLIC', the scheme type of the cash registers,
// web invoicing pointed at the web-invoicing service, version 900.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The web-invoicing service that 9.0 and 9.1 write into FACTWEB_URL.
inline constexpr const char* kUrlFacturaWeb = "https://facturaweb.example.com/FacturarTicket";

// Logs under "Error en ModificarEstructura90 :"; nothing rises to the step.
// The versions are taken and not read.
void ModificarEstructura90(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);
