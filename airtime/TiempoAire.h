#pragma once
// The airtime catalogue refresh that the version steps call with their open
// connection: it rebuilds the mobile-airtime carriers (tblEmpresasTA) and their
// recharge amounts (tblMontosTA) and then, while airtime sales are active,
// brings one service article per amount into line with them.
//
// Carriers and amounts run without a handler: the first statement that fails
// rises to the calling step. The service articles skip their own failing
// statements silently; only the closing of their in-memory copy rises.
// The refresh, and the amounts refreshed alone, run all or none: in one
// transaction where the tables have them, rolled back before a failure rises,
// so a refresh stopped part-way never leaves a table emptier than it was.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Recordset;
}  // namespace platform

// RutaImagenes is the product folder as the operator gave it; the carriers'
// pictures are looked for in its "\Imagenes\" folder (bare file names when it
// is empty). TipoBD is the engine code, VerDestino the run's target version.
void ActualizaTiempoAire(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD, short VerDestino);

// Empties tblMontosTA and writes the 40 built-in amounts, divided by 10 when
// the general parameters' TA_CADENA is 1; inside a refresh, in its transaction.
void ActualizaMontosTA(platform::Connection& cn);

// Adds the 40 built-in amounts to an open, empty in-memory table with the
// fields COD_EMPRESA, MONTO_TA, CLAVE_TA, DATOS_TA and PLAN_TA.
void CargaMontosTA(platform::Recordset& rsMontos);

// While TA_ACT is set, writes or rewrites the service article of every amount
// of tblMontosTA with its group, unit and price rows. The column sets follow
// the target version (800, 830 and 890 add columns).
void ActualizaArticulosTA(platform::Connection& cn, MotorBD TipoBD, short VerDestino);
