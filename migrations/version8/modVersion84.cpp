/*
 * Migration 8.4 turns the e-invoice original string into a long text per engine, repeats the point
 * and payment-type fills of 8.3, fills the held sales' cash-register origin, and writes version
 * 840 after the optional shared check.
 */
#include "migrations/version8/modVersion84.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault82_84.h"

using migraciones::LlenaNulosSql;

void ModificarEstructura84(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    const migraciones::Migracion m(cn, TipoBD, "ModificarEstructura84", RutaLog);
    m.cambiaColumnaSinControl("tblFacturaElectronica", "CADENA_ORIGINAL", {"MEMO;", "NVARCHAR(MAX);", "MEDIUMTEXT;"});
    m.ejecuta(LlenaNulosSql("tblUndCosPreArt", "PCIO_PUNTOS", "0"));
    m.ejecuta(LlenaNulosSql("tblVentaEnEspera", "MAIL_AFILIA", "''"));
    m.ejecuta(LlenaNulosSql("tblVentaEnEspera", "PRECIO_PTOS", "0"));
    m.ejecuta("UPDATE tblTiposPago SET PAGO_CFDI=0;");
    m.ejecuta(LlenaNulosSql("tblVentaEnEspera", "CAJA_ORIGEN", "0"));
    // Runs only when the run started at 8.4; the fills above are done either way.
    if (VerActual == 840) RevisarRegistrosDefault84(cn, TipoBD, VerDestino, RutaLog);
    m.escribeVersion(840);
}

void RevisarRegistrosDefault84(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    RevisaRegistrosDefault82a84(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura84");
}
