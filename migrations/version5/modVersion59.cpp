/*
 * Holds two procedures, each with its own Migracion. One changes PTO_MAR of articles and prices to
 * the engine's money type. The other adds the service-invoicing option to the templates and to
 * each user's menus. Both end by writing version 590.
 */
#include "migrations/version5/modVersion59.h"

#include "migrations/Migracion.h"

namespace {

using migraciones::Migracion;
using migraciones::OpcionMenu;

// Same option 47 under parent 40; only the last field, 10 or 11, differs between the two.
const OpcionMenu kFacturacionServiciosPV{47, "mnuCarFacServ", "Facturación de Servicios", 40, 10};
const OpcionMenu kFacturacionServiciosFF{47, "mnuCarFacServ", "Facturación de Servicios", 40, 11};

}  // namespace

void ModificarEstructura59(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura59", RutaLog);
    m.cambiaColumna("tblCatArticulos", "PTO_MAR", {"CURRENCY;", "DECIMAL(13,4) NOT NULL;", "DECIMAL(13,4) NOT NULL;"});
    m.cambiaColumna("tblPrecios", "PTO_MAR", {"CURRENCY;", "DECIMAL(13,4) NOT NULL;", "DECIMAL(13,4) NOT NULL;"});
    m.escribeVersion(590);
}

void ActualizaCamposVersion59(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion59", RutaLog);
    m.agregaPlantilla(kFacturacionServiciosPV, {0});
    m.agregaPlantilla(kFacturacionServiciosFF, {0});
    // Each user gets the option in both modules, in that order, before the next user.
    migraciones::Consulta usuarios = m.consulta("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<=2;");
    usuarios.paraCadaFila([&] {
        std::string codigo;
        // A user whose code cannot be read is skipped, and the walk moves on to the next row.
        if (!usuarios.lee(codigo, "COD_USU")) return;
        m.ejecuta(kFacturacionServiciosPV.insercionUsuario(m.textoSql(codigo)));
        m.ejecuta(kFacturacionServiciosFF.insercionUsuario(m.textoSql(codigo)));
    });
    usuarios.cierra();
    m.escribeVersion(590);
}
