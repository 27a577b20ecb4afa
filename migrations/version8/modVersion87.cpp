/*
 * Migration 8.7 may run the 8.5 to 8.9 check, fills the concepts' adjustment flag with 0 and
 * writes version 870.
 */
#include "migrations/version8/modVersion87.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault85_89.h"

using migraciones::Migracion;

void ModificarEstructura87(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    // The check runs before the Migracion is built, so it precedes every statement of the step.
    if (VerActual == 870) RevisarRegistrosDefault87(cn, TipoBD, VerDestino, RutaLog);
    const Migracion m(cn, TipoBD, "ModificarEstructura87", RutaLog);
    m.ejecuta(migraciones::LlenaNulosSql("tblConceptos", "CON_AJUSTE", "0"));
    m.escribeVersion(870);
}

void RevisarRegistrosDefault87(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    RevisaRegistrosDefault(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura87", ProveedoresTarjeta::Asegura);
}
