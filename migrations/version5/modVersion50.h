#pragma once
// Migration 5.0, the first link of the version chain: the general settings
// move from the company row (tblEmpresa, COD_EMPRESA 1) into the general
// parameters (tblParametrosGenerales), the company loses its 31 retired
// columns, names and the airtime password get their widths, the taxes their
// types, and version 500 is written.

#include <string>
#include <vector>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The settings columns that tblParametrosGenerales does not have. The 5.0 step
// reads them before its catalog pass, which adds them to an existing row with
// the catalog's default and so hides that the row never held them.
std::vector<std::string> AjustesSinColumna(platform::Connection& cn, MotorBD TipoBD);

// Every statement runs under the handler "Error en ModificarEstructura50 (Sin
// Tovrin.mdb) :". VerActual decides which company columns are read (330, 420,
// 430 and 500 add groups). RutaLog is the run's log file. ColumnasAgregadas
// are the settings columns the step's catalog pass added to the general
// parameters (AjustesSinColumna before the pass): an existing row takes the
// company's settings there as it does where it holds NULL.
//
// Each setting is read in the type of the parameters column it goes to. A
// value that column cannot hold is logged with the column and the value, and
// the setting keeps its starting value. When a setting could not be carried
// (the company row could not be read, the parameters lack its column, its
// write was refused), the company columns are kept, version 500 is not
// written and kErrCopiaIncompleta rises to the step, naming the columns, so
// that the run ends there and the next one repeats 5.0. A repeat over a
// company row whose settings columns are gone leaves the parameters as they are.
void ModificarEstructura50(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog,
                           const std::vector<std::string>& ColumnasAgregadas = {});
