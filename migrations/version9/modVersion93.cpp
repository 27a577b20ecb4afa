/*
 * Drops the table tblPedidosRest, gives three columns of the restaurant order headers their empty
 * values and writes version 930.
 */
#include "migrations/version9/modVersion93.h"

#include "migrations/Migracion.h"

using migraciones::Migracion;

void ModificarEstructura93(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura93", RutaLog);
    m.ejecuta(m.borraTablaSql("tblPedidosRest"));
    m.llenaNulos("tblEncPedidosRest", "TIPO_ENTREGA", "0");
    m.llenaNulos("tblEncPedidosRest", "STS_ENTREGA", "0");
    m.llenaNulos("tblEncPedidosRest", "COD_MESA", "''");
    m.escribeVersion(930);
}
