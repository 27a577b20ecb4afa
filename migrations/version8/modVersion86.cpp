/*
 * Two steps share this file: 8.6 widens the pending-invoice e-mail list and may run the 8.5 to 8.9
 * check, and 8.6.3 makes the closing XML a long text and turns the IEPS flag on.
 */
#include "migrations/version8/modVersion86.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault85_89.h"

using migraciones::Migracion;

void ModificarEstructura86(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura86", RutaLog);
    // Jet's unbounded text is MEMO.
    m.cambiaColumna("tblFEPendientes", "LISTAEMAIL", {"MEMO;", "TEXT;", "TEXT NOT NULL;"});
    // Unlike 8.7, the check here comes after the column change.
    if (VerActual == 860) RevisarRegistrosDefault86(cn, TipoBD, VerDestino, RutaLog);
    m.ejecuta(migraciones::LlenaNulosSql("tblCatClientes", "ID_CTAPAGO", "0"));
    m.escribeVersion(860);
}

void ModificarEstructura863(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura863", RutaLog);
    m.cambiaColumna("tblCierres", "XML_CIERRE", {"MEMO;", "nvarchar(max);", "LONGTEXT NOT NULL;"});
    // Together with the next line, every row whose FE_ACTIEPS is NULL or 0 ends at 1; any other
    // value stays.
    m.ejecuta(migraciones::LlenaNulosSql("tblParametrosGenerales", "FE_ACTIEPS", "1"));
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_ACTIEPS=1 WHERE (FE_ACTIEPS=0);");
    m.escribeVersion(863);
}

void RevisarRegistrosDefault86(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    // The check ensures the card provider, as those of 8.5 and 8.7 do.
    RevisaRegistrosDefault(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura86", ProveedoresTarjeta::Asegura);
}
