/*
 * Fills the new or empty columns of customers, cash registers, general parameters and electronic
 * invoices, sets the airtime address, then copies the branch through the 5.3 helpers and writes
 * version 570. One Migracion carries the connection, engine and log label through every statement,
 * in the order shown.
 */
#include "migrations/version5/modVersion57.h"

#include "migrations/Migracion.h"
#include "migrations/version5/modVersion53.h"

using migraciones::Migracion;

void ActualizaCamposVersion57(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion57", RutaLog);
    m.ejecuta("UPDATE tblCatClientes SET METODO_PAGO=1 WHERE (METODO_PAGO IS NULL);");
    m.ejecuta("UPDATE tblCatClientes SET CUENTA_PAGO='' WHERE (CUENTA_PAGO IS NULL);");
    // Both NULL and empty second credentials take the first ones.
    m.ejecuta("UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO WHERE (TA_USUARIO2 IS NULL);");
    m.ejecuta("UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO WHERE (TA_USUARIO2='');");
    m.ejecuta("UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD WHERE (TA_PASSWORD2 IS NULL);");
    m.ejecuta("UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD WHERE (TA_PASSWORD2='');");
    // TA_URL is overwritten in every parameters row, not only in empty ones.
    m.ejecuta("UPDATE tblParametrosGenerales SET TA_URL='" + std::string(migraciones::kDireccionTiempoAire) + "';");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_PFX='' WHERE (FE_PFX IS NULL);");
    m.ejecuta("UPDATE tblFacturaElectronica SET CONCILIADA=0 WHERE (CONCILIADA IS NULL);");
    AsignaSucursal(m, m.textoSql(LeeSucursal(m)));
    m.escribeVersion(570);
}
