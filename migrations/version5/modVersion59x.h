#pragma once
// Migrations 5.9.3 to 5.9.9, one procedure per version, each called by its own
// step and each ending with its version row. The dispatcher runs these steps
// again over a database that already stands at their version, so their fills
// touch only empty values and their inserts are guarded, except the kiosk
// option's user rows of 5.9.7.
//
// Regimes: most statements are logged under "Error en ModificarEstructura59<n> :";
// the ones named below are untrapped: their failure ends the procedure before
// its version row and rises through the step to the dispatcher.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Report settings (logged), the discount columns of invoice and sale lines
// (untrapped), version 593.
void ModificarEstructura593(platform::Connection& cn, const std::string& RutaLog);

// Price, print and return fills, then each package's unnumbered modifiers get
// the positions 1, 2, 3 … in the order of their article codes; version 595.
// Within a run the modifiers to number are kept first in a table of the run's
// own (tblActualizacionModificadores), so that a run stopped inside the
// numbering is finished by the next one with the same positions. TipoBD keeps
// the copied codes unchanged on MySQL and picks the engine's form of that table.
void ModificarEstructura595(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Customer and supplier names widened to 120 characters; version 596.
void ModificarEstructura596(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// FE_FOLIONUM filled and the kiosk set-up option 217 (untrapped, but for the
// inserts), version 597. TipoBD keeps the copied user codes unchanged on MySQL.
void ModificarEstructura597(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Three zero fills (untrapped), version 598.
void ModificarEstructura598(platform::Connection& cn, const std::string& RutaLog);

// Service-payment and tax fills, the local-tax type, the e-invoice XML folder
// RutaXml (the folder as the operator gave it) and certificate expiry, all
// untrapped; version 599.
void ModificarEstructura599(platform::Connection& cn, const std::string& RutaXml, MotorBD TipoBD,
                            const std::string& RutaLog);
