#pragma once
// Migration 8.8: the dates of the service-payment transactions become date
// and time, customer charges carry the folio of the invoice that includes
// their note, version 880.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura88 :". VerActual 880 runs the
// default-records check, which is handed VerDestino; whatever escapes the
// check (only a failure to write the log) rises to the step.
void ModificarEstructura88(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The default-records check of a run that starts at 8.8, logged under
// "Error en ModificarEstructura88 - Revisar Registros Default :". It retires
// card provider 1 instead of ensuring it.
void RevisarRegistrosDefault88(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
