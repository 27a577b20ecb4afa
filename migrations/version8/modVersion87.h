#pragma once
// Migration 8.7: the default-records check when a run starts at 8.7, the
// adjustment flag of the movement concepts, version 870.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura87 :". VerActual 870 runs the
// default-records check first, which is handed VerDestino; whatever escapes
// the check (only a failure to write the log) rises to the step.
void ModificarEstructura87(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The default-records check of a run that starts at 8.7, logged under
// "Error en ModificarEstructura87 - Revisar Registros Default :".
void RevisarRegistrosDefault87(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
