/*
 * Migration 8.8 changes both transaction dates to date and time through one shared type list, may
 * run the 8.5 to 8.9 check, then copies into each customer charge the invoice folio of its note
 * and writes version 880.
 */
#include "migrations/version8/modVersion88.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault85_89.h"

using migraciones::Migracion;

void ModificarEstructura88(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura88", RutaLog);
    const migraciones::TipoPorMotor fechaHora{"DATETIME;", "DATETIME;", "DATETIME NOT NULL;"};
    m.cambiaColumna("tblSveTransacciones", "FECHA", fechaHora);
    m.cambiaColumna("tblSveTransacciones", "FECHA_REG", fechaHora);
    if (VerActual == 880) RevisarRegistrosDefault88(cn, TipoBD, VerDestino, RutaLog);
    // NULL folios become '' first, so the join update's WHERE FOL_FACT='' also reaches them.
    m.llenaNulos("tblEncCargosAbonos", "FOL_FACT", "''");
    // The invoice folio of a customer charge whose note was invoiced; Jet
    // writes a join update as MySQL does.
    if (m.esSqlServer()) {
        // Only charges of CON_GRL 'CCLI' whose FOL_DOC matches a note's FOLIO_NV and whose folio
        // is still empty take FOLIO_FACT.
        m.ejecuta("UPDATE tblEncCargosAbonos SET tblEncCargosAbonos.FOL_FACT=tblNotasPorFactura.FOLIO_FACT FROM "
                  "tblEncCargosAbonos INNER JOIN tblNotasPorFactura ON tblEncCargosAbonos.FOL_DOC="
                  "tblNotasPorFactura.FOLIO_NV AND tblEncCargosAbonos.CON_GRL='CCLI' WHERE "
                  "tblEncCargosAbonos.FOL_FACT='';");
    } else {
        m.ejecuta("UPDATE tblEncCargosAbonos INNER JOIN tblNotasPorFactura ON tblEncCargosAbonos.FOL_DOC="
                  "tblNotasPorFactura.FOLIO_NV AND tblEncCargosAbonos.CON_GRL='CCLI' SET "
                  "tblEncCargosAbonos.FOL_FACT=tblNotasPorFactura.FOLIO_FACT WHERE tblEncCargosAbonos.FOL_FACT='';");
    }
    // Runs after the copy, so a charge with COD_STS 2 ends with an empty folio even when its note
    // was invoiced.
    m.ejecuta("UPDATE tblEncCargosAbonos SET FOL_FACT='' WHERE COD_STS=2;");
    m.escribeVersion(880);
}

void RevisarRegistrosDefault88(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    RevisaRegistrosDefault(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura88", ProveedoresTarjeta::RetiraPrimero);
}
