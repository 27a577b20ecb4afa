#include "migrations/version9/modVersion96.h"

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"

using migraciones::Migracion;

namespace {

const char* const kColumnasCamiones[] = {
    "TIPO_PERMSCT", "PERMISO_SCT", "CONFIG_SAT", "RFC_PROP",  "NOM_PROP",  "RESIDENCIA", "CALLE",       "NUM_EXT",
    "NUM_INT",      "CP",          "COLONIA",    "LOCALIDAD", "MUNICIPIO", "ESTADO",     "ASEGURADORA", "POLIZA"};

// A date column gets the empty date where it is NULL and, on MySQL, where it
// holds the zero date (no other engine takes '0000-00-00' for a date, so there
// the comparison would only be refused on every run).
void LlenaFecha(const Migracion& m, const std::string& tabla, const std::string& columna, const std::string& fecha) {
    m.llenaNulos(tabla, columna, fecha);
    if (m.esMySql()) {
        m.ejecuta("UPDATE " + tabla + " SET " + columna + "=" + fecha + " WHERE " + columna + "='0000-00-00';");
    }
}

}  // namespace

void ModificarEstructura96(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura96", RutaLog);
    // The empty date, with the clock time of this moment in every statement.
    std::string fecha;
    m.registra([&] { fecha = clsBaseDatos().GeneraFecHr(2, platform::DateTime{1800, 1, 1}, TipoBD); });

    m.llenaNulos("tblAdicionalCapas", "NUM_LOT", "''");
    LlenaFecha(m, "tblAdicionalCapas", "FEC_CAD", fecha);
    m.llenaNulos("tblAdicionalCapas", "NUM_PEDIM", "''");
    LlenaFecha(m, "tblAdicionalCapas", "FEC_PEDIM", fecha);
    m.llenaNulos("tblRenAlmacen", "NUM_PEDIM", "''");
    LlenaFecha(m, "tblRenAlmacen", "FEC_PEDIM", fecha);

    m.llenaNulos("tblCamiones", "MODELO", "0");
    for (const char* columna : kColumnasCamiones) m.llenaNulos("tblCamiones", columna, "''");

    for (const char* tabla : {"tblEmpresa", "tblCatClientes", "tblCatProveedor"}) {
        m.llenaNulos(tabla, "CVE_ORIGDES", "''");
        m.llenaNulos(tabla, "GPS_COORD", "''");
    }
    m.ejecuta("UPDATE tblGralAlmacen SET TIP_CAM=1 WHERE TIP_CAM=0;");
    m.escribeVersion(960);
}
