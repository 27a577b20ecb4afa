/*
 * Carries a database to version 710 through one Migracion: a default for TOTAL_NV, the
 * physical-inventory expiry fill and the service-payment provider check, then the version row.
 */
#include "migrations/version6_7/modVersion71.h"

#include "migrations/Migracion.h"
#include "migrations/version6_7/RevisarProveedorSE.h"

void ModificarEstructura71(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const migraciones::Migracion m(cn, TipoBD, "ModificarEstructura71", RutaLog);
    m.ejecuta(migraciones::LlenaNulosSql("tblNotasPorFactura", "TOTAL_NV", "0"));
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    RevisarProveedorSE(m);
    m.escribeVersion(710);
}
