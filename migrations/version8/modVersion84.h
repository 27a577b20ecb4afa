#pragma once
// Migration 8.4: the e-invoices' original string becomes a long text, the point
// fills and the clearing of the payment types' CFDI flag are repeated, the
// default-records check runs when the run started at 8.4, and version 840 is
// written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura84 :", but the column change and the
// call of the check are untrapped. The long text is MEDIUMTEXT on MySQL,
// NVARCHAR(MAX) on SQL Server and MEMO on Access.
void ModificarEstructura84(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// The check of 8.4, logged under "Error en ModificarEstructura84 - Revisar Registros Default :".
void RevisarRegistrosDefault84(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
