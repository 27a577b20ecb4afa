#pragma once
// Migrations 8.6 and 8.6.3: the e-mail list of the pending electronic invoices
// becomes an unbounded text (8.6) and the closing XML a long text (8.6.3);
// customers' payment accounts and the IEPS flag of electronic invoicing get
// their defaults. 8.6 writes version 860, 8.6.3 version 863 (it runs only for
// the target 863). The module's default-records check runs when a run starts
// at 8.6.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura86 :". VerActual 860 runs the
// default-records check, which is handed VerDestino; whatever escapes the
// check (only a failure to write the log) rises to the step.
void ModificarEstructura86(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// Logs under "Error en ModificarEstructura863 :"; the versions are taken and not read.
void ModificarEstructura863(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// The default-records check of a run that starts at 8.6, logged under
// "Error en ModificarEstructura86 - Revisar Registros Default :".
void RevisarRegistrosDefault86(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
