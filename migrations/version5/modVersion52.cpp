/*
 * Holds the two 5.2 procedures. The structure one drops two retired tables and RUTA_PDF, and sets
 * the widths of FOLIO_FISCAL (17) and TA_PASSWORD (10). The value one sets NULLs to 0 in the new
 * parameter, till, warehouse and package columns. Each writes version 520, so either order leaves
 * 520.
 */
#include "migrations/version5/modVersion52.h"

#include "migrations/Migracion.h"

using migraciones::Migracion;

void ModificarEstructura52(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura52", RutaLog);
    // The table-drop statement comes from borraTablaSql, so its form is chosen per engine.
    m.ejecuta(m.borraTablaSql("tblListasSeleccionables"));
    m.ejecuta(m.borraTablaSql("tblModificadores"));
    m.ejecuta("ALTER TABLE tblFacturaElectronica DROP COLUMN RUTA_PDF;");
    m.cambiaAnchoTexto("tblFacturaElectronica", "FOLIO_FISCAL", 17);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
    m.escribeVersion(520);
}

void ActualizaCamposVersion52(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog) {
    (void)RutaImagenes;
    (void)lblMensaje;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion52", RutaLog);
    m.llenaNulos("tblParametrosGenerales", "ACT_PRECOM", "0");
    m.llenaNulos("tblParametrosGenerales", "UND_PRECOM", "0");
    m.llenaNulos("tblParametrosGenerales", "PREXLISTA", "0");
    m.llenaNulos("tblCajas", "LIMITE_ALERTA", "0");
    m.llenaNulos("tblCatAlmacenes", "PROT_MAX", "0");
    // Repeats the 5.1 fills of these package columns, so any NULL written in between also becomes
    // 0.
    m.llenaNulos("tblEncPaquetes", "REC_MODIF", "0");
    m.llenaNulos("tblRenPaquetes", "MODIF_OPC", "0");
    m.llenaNulos("tblRenPaquetes", "MODIF_INT", "0");
    m.llenaNulos("tblRenPaquetes", "MODIF_LISTA", "0");
    m.escribeVersion(520);
}
