#pragma once
// Migration 8.2: the import-customs number of purchases and purchase orders
// takes 21 characters, the payment forms of payment kinds 0 and 3 get the SAT
// key 99, the movement concepts' CFDI-payment flag is cleared when 8.2 is the
// target, the default-records check runs, and version 820 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura82 :", but the two column changes are
// untrapped (a change that would cut stored values rises too), and so is the
// call of the check: only a failure to write its log rises from it. The step
// passes its target twice: `VerDestinoValor` decides the concepts' flag,
// VerDestino goes to the check.
void ModificarEstructura82(platform::Connection& cn, MotorBD TipoBD, short VerDestino, short VerDestinoValor,
                           const std::string& RutaLog);

// The check of 8.2, logged under "Error en ModificarEstructura82 - Revisar Registros Default :".
void RevisarRegistrosDefault82(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
