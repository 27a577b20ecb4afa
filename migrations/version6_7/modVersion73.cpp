/*
 * Carries a database to version 730. Three interior-number columns are widened. Returns,
 * parameters and invoice headers are then filled according to VerActual, the version the run
 * started from. Provider 4 is pointed at its test server, and the expiry fill and provider check
 * run before the version row.
 */
#include "migrations/version6_7/modVersion73.h"

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"

using migraciones::LlenaNulosSql;
using migraciones::Migracion;

namespace {

// Returns of a database that started below 7.3 all count as sent; from 7.3 on
// only unmarked ones are set, to not sent.
void MarcaDevoluciones(const Migracion& m, short VerActual) {
    // Example: a run from 720 sets ENVIADO to 1 where it is NULL or 0. A run from 730 sets only
    // NULL to 0, so a 0 already stored keeps meaning not sent.
    if (VerActual < 730) {
        m.ejecutaSinControl("UPDATE tblEncDevolucion SET ENVIADO=1 WHERE (ENVIADO IS NULL);");
        m.ejecutaSinControl("UPDATE tblEncDevolucion SET ENVIADO=1 WHERE (ENVIADO=0);");
    } else {
        m.ejecutaSinControl("UPDATE tblEncDevolucion SET ENVIADO=0 WHERE (ENVIADO IS NULL);");
    }
}

void LlenaParametrosYFacturas(const Migracion& m, short VerActual) {
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "CP_PLAZOBACK", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "PV_LOTCAD", "1"));
    // Below 7.3, every parameters row gets PV_LOTCAD=1, overwriting a stored 0. From 7.3 on, only
    // NULLs are filled by the line above.
    if (VerActual < 730) m.ejecutaSinControl("UPDATE tblParametrosGenerales SET PV_LOTCAD=1;");
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "REM_CODPROV", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasEnc", "SAT_MPAGO", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasEnc", "CTA_PAGO", "''"));
}

}  // namespace

void ModificarEstructura73(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura73", RutaLog);
    m.cambiaAnchoTexto("tblEmpresa", "INT_EMP", 255);
    m.cambiaAnchoTexto("tblLugarExpedicion", "INT_EXP", 255);
    m.cambiaAnchoTexto("tblCatClientes", "NUM_INT", 255);
    MarcaDevoluciones(m, VerActual);
    LlenaParametrosYFacturas(m, VerActual);
    migraciones::ApuntaProveedor4APruebas(m);
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    RevisarProveedorSE(m);
    m.escribeVersion(730);
}
