#pragma once
// Migrations 8.9 and 8.9.4. 8.9 widens the cash registers' credentials and
// the sales' customs column to 100 characters, fills newer columns, drops two
// retired general parameters, gives empty article-change and customs dates
// the empty date 1800-01-01, can take the weighed-barcode layout from the
// settings file, marks the sales of invoiced notes as invoiced on the web
// (status 3) and writes version 890. 8.9.4 widens two CDSO columns to 10 and
// the antibiotic log's notes to 254 and writes no version.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ModificarEstructura89 :". VerActual 890 runs the
// default-records check, which is handed VerDestino; whatever escapes the
// check (only a failure to write the log) rises to the step. Only when
// bLeerIni holds does it read the section "CODIGOBARRA" of "TOVRIN.INI" in the
// folder RutaIni into tblPLUConfig (the version step never asks for it).
void ModificarEstructura89(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino, bool bLeerIni,
                           const std::string& RutaIni, const std::string& RutaLog);

// Logs under "Error en ModificarEstructura894 :"; the versions are taken and not read.
void ModificarEstructura894(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// The default-records check of a run that starts at 8.9, logged under
// "Error en ModificarEstructura89 - Revisar Registros Default :". It retires
// card providers 1 and 4 instead of ensuring them.
void RevisarRegistrosDefault89(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog);
