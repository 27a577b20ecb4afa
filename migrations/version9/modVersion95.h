#pragma once
// Migrations 9.5 to 9.5.2. 9.5 recodes the taxes' EN_IMPORTE a second time
// (9.4 made the first pass), gives the new local-tax and tax-0 columns 0
// where they are empty and writes version 950; 9.5.1 sets the widths of the
// FTP connection columns and writes 951; 9.5.2 makes the general parameters'
// TA_FTP a date text and writes 952 before its check.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura95 :"; nothing rises to the step.
// The recoding runs whatever the start: a tax's final code is the same whether
// the database stopped at 9.4 on its way or went straight through.
void ModificarEstructura95(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);

// Logs under "Error en ModificarEstructura951 :"; the versions are taken and not read.
void ModificarEstructura951(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// Logs the fills and the version row under "Error en ModificarEstructura952 :".
// The read of the first row's TA_FTP and the reset of every row when it is no
// date run untrapped: their errors rise to the step, after version 952 is
// written. The versions are taken and not read.
void ModificarEstructura952(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// Whether a TA_FTP text holds a date: it has a "-" or a "/" and converts to
// a date other than the date type's zero (1899-12-30 00:00:00). Dates are
// read year first or, as the suite's Mexican locale writes them, day first
// ("24/07/2024", "24-07-2024").
bool EsFechaTexto(const std::string& texto);
