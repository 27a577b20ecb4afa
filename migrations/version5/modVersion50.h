#pragma once
// Migration 5.0, the first link of the version chain: the general settings
// move from the company row (tblEmpresa, COD_EMPRESA 1) into the general
// parameters (tblParametrosGenerales), the company loses its 31 retired
// columns, names and the airtime password get their widths, the taxes their
// types, and version 500 is written.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Every statement runs under the handler "Error en ModificarEstructura50 (Sin
// Tovrin.mdb) :". VerActual decides which company columns are read (330, 420,
// 430 and 500 add groups). RutaLog is the run's log file. When a setting could
// not be carried into the general parameters, the company columns are kept,
// version 500 is not written and kErrCopiaIncompleta rises to the step, naming
// the columns, so that the run ends there and the next one repeats 5.0.
void ModificarEstructura50(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
