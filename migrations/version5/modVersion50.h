#pragma once
// Migration 5.0, the first link of the version chain: the general settings
// move from the company row (tblEmpresa, COD_EMPRESA 1) into the general
// parameters (tblParametrosGenerales), the company loses its 31 retired
// columns, names and the airtime password get their widths, the taxes their
// types, and version 500 is written.

#include <map>
#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The catalog's definition of each column of tblParametrosGenerales, by name,
// as the catalog pass writes it on the run's engine ("SMALLINT NOT NULL DEFAULT 0").
using DefinicionesCatalogo = std::map<std::string, std::string>;

// Runs before the 5.0 step's catalog pass. Each setting column that an
// existing tblParametrosGenerales lacks is added here, of the catalog's type,
// with the company's value as its default from the moment it exists: one
// statement that fills every existing row, so no stop of the run can leave a
// row holding the catalog's default in place of the company's setting. The
// column then takes the catalog's default. A setting column that an earlier,
// stopped run added and left with the company's default takes the catalog's
// default here too. When the company row cannot be read or a column cannot be
// added, kErrCopiaIncompleta rises (logged under ModificarEstructura50) and
// the pass must not run: it would add that column with its own default.
void AgregaAjustesConValorDeEmpresa(platform::Connection& cn, MotorBD TipoBD, short VerActual,
                                    const std::string& RutaLog, const DefinicionesCatalogo& definiciones);

// Every statement runs under the handler "Error en ModificarEstructura50 (Sin
// Tovrin.mdb) :". VerActual decides which company columns are read (330, 420,
// 430 and 500 add groups). RutaLog is the run's log file.
//
// Each setting is read in the type of the parameters column it goes to. A
// value that column cannot hold (a text where a number goes, a number beyond a
// smallint, a text longer than the column) is logged with the column and the
// whole value, and the setting keeps its starting value. After the writes the
// parameters rows are read back: each setting must hold what the copy wrote
// (or, where it only fills a NULL, the row's own value). When a setting could
// not be carried (the company row could not be read, the parameters lack its
// column, its write was refused, a row does not hold it), the company columns
// are kept, version 500 is not written and kErrCopiaIncompleta rises to the
// step, naming the columns, so that the run ends there and the next one
// repeats 5.0. A repeat over a company row whose settings columns are gone
// leaves the parameters as they are.
void ModificarEstructura50(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
