#pragma once
// Migration 8.5: the default-records check of the 8.5 to 8.9 family runs when
// the run started at 8.5, the e-invoices marked 'MN' or 'M.N.' take the
// abbreviation of currency 1 (MXN when it has none), usage and tax columns
// are filled, the closing option 'mnuSisCierre' ('Cierre') goes into the menu
// templates of profiles 0 to 2 and the menus of their users, and version 850
// is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura85 :", but the check and the reading
// of currency 1 are untrapped: a failure there rises to the step before any
// other statement.
void ModificarEstructura85(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The check of 8.5, logged under "Error en ModificarEstructura85 - Revisar Registros Default :".
void RevisarRegistrosDefault85(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
