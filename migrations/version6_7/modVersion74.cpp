/*
 * Carries a database to version 740. The warehouses' cyclic-inventory columns get defaults,
 * provider 4 is pointed at its test server, the delivery columns are filled and the main-branch
 * flag is normalised. The count menu option is added to templates and users, and the provider
 * check and expiry fill run before the version row. VerActual is accepted but not read.
 */
#include "migrations/version6_7/modVersion74.h"

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"

using migraciones::LlenaNulosSql;
using migraciones::Migracion;
using migraciones::OpcionMenu;

namespace {

// kConteoPV and kConteoFF share a menu name and caption but carry different numbers. Each is
// passed both to agregaPlantilla and to agregaUsuarios.
const OpcionMenu kConteoPV{69, "mnuAlmFisCont", "Generar Conteo", 64, 10};
const OpcionMenu kConteoFF{67, "mnuAlmFisCont", "Generar Conteo", 63, 11};

void LlenaInventarioCiclico(const Migracion& m) {
    m.ejecutaSinControl(LlenaNulosSql("tblCatAlmacenes", "INV_CICLICO", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatAlmacenes", "DIA_CICLICO", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatAlmacenes", "CANT_CICLICO", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatAlmacenes", "PORC_SINMOV", "0"));
    const std::string vacia = m.fechaFija("1800-01-01");
    // Cyclic-inventory dates get the 1800-01-01 sentinel from fechaFija. On MySQL the
    // LlenaFechaCeroSql pass runs as well, with the same value.
    m.ejecutaSinControl(LlenaNulosSql("tblCatAlmacenes", "ULTIMO_CICLICO", vacia));
    if (m.esMySql()) m.ejecutaSinControl(migraciones::LlenaFechaCeroSql("tblCatAlmacenes", "ULTIMO_CICLICO", vacia));
}

void LlenaEntregas(const Migracion& m) {
    m.ejecutaSinControl(LlenaNulosSql("tblEncPedidos", "FOL_FACTURA", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblOCOMEnc", "ENVIADO", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatClientes", "DP_CLI", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblGralVentas", "DP_DESTINO", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblGralVentas", "DP_ENTREGA", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasEnc", "DP_DESTINO", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasEnc", "DP_ENTREGA", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblEmpresa", "WEBPAGE", "''"));
}

}  // namespace

void ModificarEstructura74(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    (void)VerActual;
    const Migracion m(cn, TipoBD, "ModificarEstructura74", RutaLog);
    LlenaInventarioCiclico(m);
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "INV_SUCPPAL", "0"));
    migraciones::ApuntaProveedor4APruebas(m);
    LlenaEntregas(m);
    // Any nonzero ES_PRINCIPAL becomes 1, so a stored -1 or 5 turns into 1, while 0 stays.
    m.ejecutaSinControl("UPDATE tblSucursales SET ES_PRINCIPAL=1 WHERE (ES_PRINCIPAL<>0);");

    // Both options get the same list, {0, 1, 2}, passed as given.
    m.agregaPlantilla(kConteoPV, {0, 1, 2});
    m.agregaPlantilla(kConteoFF, {0, 1, 2});
    // Only users whose TIP_USU is 2 or less are selected, and each of them is given both options.
    m.agregaUsuarios("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<=2;", {kConteoPV, kConteoFF});
    RevisarProveedorSE(m);
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    m.escribeVersion(740);
}
