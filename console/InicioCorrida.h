#pragma once
// The version a run started from, kept in the database until the run's work
// is done.
//
// Many steps decide from the version the run started at: whether a step
// passes the catalog, whether 8.0 refreshes the airtime catalogue, whether
// 9.9.3 makes a table again, which companion passes run. A run stopped
// part-way leaves the database at the version of the last step it finished,
// and the run that finishes the job would start there and decide otherwise.
// So before its first step a run keeps the version it starts from in a table
// of its own, tblActualizacionEnCurso (no reader of tblVersion sees it), and a
// later run that finds the table decides from the version kept there. The
// table goes once every ticked kind is done.

#include <string>

#include "database/MotorBD.h"

// The version the steps decide from: the one a run that did not finish kept
// (never above F, the version the database holds now), or F, which is kept
// from now on. Errors rise: a run that cannot keep it runs no step.
short TomaVersionInicial(const std::string& CadenaConexion, MotorBD TipoBD, short F);

// Removes the kept version once the run's work is done. Errors rise.
void SueltaVersionInicial(const std::string& CadenaConexion, MotorBD TipoBD);
