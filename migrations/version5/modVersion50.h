#pragma once
// Migration 5.0, the first link of the version chain: the general settings
// move from the company row (tblEmpresa, COD_EMPRESA 1) into the general
// parameters (tblParametrosGenerales), the company loses its 31 retired
// columns, names and the airtime password get their widths, the taxes their
// types, and version 500 is written.

#include <map>
#include <optional>
#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The catalog's definition of each column of tblParametrosGenerales, by name,
// as the catalog pass writes it on the run's engine ("SMALLINT NOT NULL DEFAULT 0").
using DefinicionesCatalogo = std::map<std::string, std::string>;

// Runs before the 5.0 step's catalog pass, which would add a setting column
// holding its own default where the company's value belongs. Each setting
// column that an existing tblParametrosGenerales lacks is added here, of the
// catalog's type, with the company's value as its default: one statement
// fills every existing row. The column is then read back and must hold the
// company's value in every row; only then does it take the catalog's
// definition (on SQL Server all in one transaction; on MySQL the column
// carries a comment until then, by which the next run recognizes a column a
// stopped run added). Columns the shop already had keep their definitions.
// When the catalog (`definiciones` is none when it cannot be read), a setting
// column's definition, the company row or the parameters' columns cannot be
// read, or a column cannot be added and proved, kErrCopiaIncompleta is logged
// under ModificarEstructura50, naming what is missing, and rises: the pass
// must not run.
void AgregaAjustesConValorDeEmpresa(platform::Connection& cn, MotorBD TipoBD, short VerActual,
                                    const std::string& RutaLog,
                                    const std::optional<DefinicionesCatalogo>& definiciones);

// Every statement runs under the handler "Error en ModificarEstructura50 (Sin
// Tovrin.mdb) :". VerActual decides which company columns are read (330, 420,
// 430 and 500 add groups). RutaLog is the run's log file.
//
// Each setting is read in the type of the parameters column it goes to. A
// value that column cannot hold (a text where a number goes, a number beyond a
// smallint, a text longer than the column) is logged with the column and the
// whole value, and the setting keeps its starting value. The card-terminal
// settings (TC_KEY, TC_EMPRESA) are copied on every call. After the writes
// the parameters rows are read back and every value the copy carries (the
// settings, the branch code and the card-terminal settings) must hold what
// the company row gave, after the documented choices; a value a row held of
// its own before the copy is left as it is. The company columns are dropped
// only then. When a value could not be carried (the company row could not be
// read, the parameters lack its column, a write was refused, a row does not
// hold it), the writes are undone where the table has transactions, the
// company columns are kept, version 500 is not written and
// kErrCopiaIncompleta rises to the step, naming the columns, so that the run
// ends there and the next one repeats 5.0. A repeat over a company row whose
// settings columns are gone copies only the card-terminal settings.
// Within a run the copy is a block recorded in the run's table before its
// first write, together with what it must leave (how many parameters rows
// take each company value, the others keeping a value of their own), and
// cleared once proven. A run that finds it finishes a stopped or refused copy
// from that record: a value every row must take is written over whatever the
// rows hold (what a trigger, a clamp or a stopped copy left there on tables
// without transactions), and the proof counts the rows as the first run would.
void ModificarEstructura50(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
