/*
 * Carries a database to version 720. Providers 1 to 4 are ensured directly on the connection
 * before any Migracion exists. The expiry fill, the service-payment check and the version then run
 * through one Migracion.
 */
#include "migrations/version6_7/modVersion72.h"

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"

namespace {

// Test-then-insert with no handler: any failure rises.
void AseguraProveedorSinControl(platform::Connection& cn, int codigo) {
    platform::Recordset proveedor;
    proveedor.Open(migraciones::ConsultaProveedorTC(codigo), cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    // BOF and EOF both true means no row for that code, which is the only case that inserts. An
    // existing provider is left untouched.
    if (proveedor.BOF() && proveedor.EOF()) cn.Execute(migraciones::InsercionProveedorTC(codigo));
    proveedor.Close();
}

}  // namespace

void ModificarEstructura72(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    // The codes run 1, 2, 3, 4 in turn, each with its own query and possible insert.
    for (int codigo = 1; codigo <= 4; ++codigo) AseguraProveedorSinControl(cn, codigo);
    const migraciones::Migracion m(cn, TipoBD, "ModificarEstructura72", RutaLog);
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    RevisarProveedorSE(m);
    m.escribeVersion(720);
}
