#pragma once
// Migration 5.3: the structure procedure runs before the step's catalog pass
// and retires the three old modifier tables when they hold nothing, then adds
// the back-office menu option "Modificadores"; the value procedure runs after
// the pass and gives the cash-register movements and cash cuts their branch
// and fills the companion-database settings. Both write version 530.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Operator;
}  // namespace platform

namespace migraciones {
class Migracion;
}

// Logs under "Error en ModificarEstructura53 :". The menu option runs with no
// handler: what escapes it ends this procedure before its version row and
// rises to the step (which drops it).
void ModificarEstructura53(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// The option mnuCatModif (146 under 140, module 11) for the templates of
// profiles 0 and 1 and of every profile above 1 that has mnuCatPaq, then for
// the active users whose profile has it and who lack it. Logs nothing: a
// failed template step or profile check ends it quietly; a failure in the
// per-user check or insert rises. TipoBD keeps user codes unchanged on MySQL.
void AgregaMenuModificadores(platform::Connection& cn, MotorBD TipoBD);

// The folder and the progress label are taken and not used. Logs under
// "Error en ActualizaCamposVersion53 :"; nothing rises to the step.
void ActualizaCamposVersion53(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog);

// Shared with 5.7. The branch code of the general parameters: the first
// row's COD_SUCU, empty when there is no row or it cannot be read (logged).
std::string LeeSucursal(const migraciones::Migracion& m);
// The cash-register movements (tblAuxCaja) and cash cuts (tblCortes) whose
// COD_SUCU is NULL or empty get sucursalSql, a text already made SQL text.
void AsignaSucursal(const migraciones::Migracion& m, const std::string& sucursalSql);
