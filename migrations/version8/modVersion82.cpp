/*
 * Migration 8.2 runs its statements through one Migracion that logs under the step name, hands the
 * default-records check to the routine shared by 8.2 to 8.4, and writes version 820 last.
 */
#include "migrations/version8/modVersion82.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault82_84.h"

using migraciones::LlenaNulosSql;

void ModificarEstructura82(platform::Connection& cn, MotorBD TipoBD, short VerDestino, short VerDestinoValor,
                           const std::string& RutaLog) {
    const migraciones::Migracion m(cn, TipoBD, "ModificarEstructura82", RutaLog);
    m.cambiaAnchoTextoSinControl("tblComprasEnc", "PED_IMP", 21);
    m.cambiaAnchoTextoSinControl("tblOCOMEnc", "PED_IMP", 21);
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "BANCO_ORDEN", "''"));
    m.ejecuta(LlenaNulosSql("tblCostos", "NUM_PEDIM", "''"));
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='99',SAT_MPAGO='Por definir' WHERE COD_PAG IN(0,3);");
    // Only this flag reads VerDestinoValor: a target of 820 clears every concept's CFDI_PAGO, and
    // any other target keeps the flags as they are.
    if (VerDestinoValor == 820) m.ejecuta("UPDATE tblConceptos SET CFDI_PAGO=0;");
    RevisarRegistrosDefault82(cn, TipoBD, VerDestino, RutaLog);
    m.escribeVersion(820);
}

void RevisarRegistrosDefault82(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    // Passes the step name so the shared check logs under it.
    RevisaRegistrosDefault82a84(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura82");
}
