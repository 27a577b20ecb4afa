#pragma once
// The passes over the central-administration database (kind 11, tables
// tblAC_...): what its structure catalog cannot express. They work on the
// caller's open connection; none writes tblVersion, opens or closes a
// connection, or shows anything, and no failure of theirs reaches the caller.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// The 7.0 pass, for a run that starts at 5.0: user column sizes, package
// creation dates, empty values, the trigger row (or its empty values) and the
// maker's service user reset. Every failure is dropped silently.
void ModificarEstructura70_AC(platform::Connection& cn, MotorBD TipoBD);

// The 8.0 pass: from a start at 7.0 on, the sizes, the dates of the packages
// still undated, the empty values and the trigger row when the table has none;
// at any start, the branches' empty address and database names. Logs under
// "ModificarEstructura80_AC".
void ModificarEstructura80_AC(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);

// The 8.9 pass, at any version: package direction 1 becomes 4, NULL package
// contents become empty texts. Logs under "ModificarEstructura89_AC".
void ModificarEstructura89_AC(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog);
