/*
 * Runs the 9.1 data changes through one Migracion, then makes sure the delivery statuses and the
 * seller type exist, and writes version 910 last.
 */
#include "migrations/version9/modVersion91.h"

#include "migrations/Migracion.h"
#include "migrations/version9/modVersion90.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// A delivery status that must exist; status 11 also gets its description back.
void AseguraEstatus(const Migracion& m, int estatus, const std::string& descripcion, bool restableceDescripcion) {
    const std::string codigo = std::to_string(estatus);
    Consulta fila = m.consulta("SELECT * FROM tblStatusDoc WHERE COD_STS=" + codigo + ";");
    // The status is looked up by code; a missing row is inserted with the description, while an
    // existing one is rewritten only when restableceDescripcion holds.
    if (fila.vacia()) {
        m.ejecuta("INSERT INTO tblStatusDoc (COD_STS,DES_STS) VALUES (" + codigo + ",'" + descripcion + "');");
    } else if (restableceDescripcion) {
        m.ejecuta("UPDATE tblStatusDoc SET DES_STS='" + descripcion + "' WHERE COD_STS=" + codigo + ";");
    }
    fila.cierra();
}

}  // namespace

void ModificarEstructura91(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           platform::Operator& lblMensaje, const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    (void)lblMensaje;
    const Migracion m(cn, TipoBD, "ModificarEstructura91", RutaLog);
    m.ejecuta(std::string("UPDATE tblServiciosElec SET FACTWEB_URL='") + kUrlFacturaWeb + "';");
    m.llenaNulos("tblServiciosElec", "FACTWEB_CONC", "'Consumo de alimentos'");
    // Together with the fill above, null and empty concepts both end as 'Consumo de alimentos';
    // the product key below works the same way.
    m.ejecuta("UPDATE tblServiciosElec SET FACTWEB_CONC='Consumo de alimentos' WHERE FACTWEB_CONC='';");
    m.llenaNulos("tblServiciosElec", "FACTWEB_CVE", "'90101501'");
    m.ejecuta("UPDATE tblServiciosElec SET FACTWEB_CVE='90101501' WHERE FACTWEB_CVE='';");
    // A course number of 0 or null becomes 1, in the orders here and in the table lines next.
    m.ejecuta("UPDATE tblComandas SET NUM_TIEMPO=1 WHERE (NUM_TIEMPO IS NULL) OR (NUM_TIEMPO=0);");
    m.ejecuta("UPDATE tblRenMesas SET NUM_TIEMPO=1 WHERE (NUM_TIEMPO IS NULL) OR (NUM_TIEMPO=0);");
    m.llenaNulos("tblEmpresa", "IMGBIT_EMPRESA", "''");
    m.llenaNulos("tblFacturasEnc", "SUSTIT_FACT", "''");
    m.llenaNulos("tblGralVentas", "CLIENTE_MOS", "''");
    m.ejecuta(migraciones::LlenaNulosSql("tblComprasEnc", "ENVIADO", "0"));
    m.ejecuta(migraciones::LlenaNulosSql("tblOCOMEnc", "ENVIADO", "0"));
    // Four purchase-side line tables with two tax-code columns each, so eight fills.
    for (const char* renglones : {"tblComprasRen", "tblCotizacionesRen", "tblOCOMRen", "tblDevolucionRen"}) {
        m.llenaNulos(renglones, "COD1_IMP", "0");
        m.llenaNulos(renglones, "COD2_IMP", "0");
    }
    m.llenaNulos("tblPrecVolum", "FORM_VOL", "''");

    // Only status 11 has its description reset; 12 and 13 keep an existing text and are inserted
    // only when missing.
    AseguraEstatus(m, 11, "POR SALIR", true);
    AseguraEstatus(m, 12, "EN RUTA", false);
    AseguraEstatus(m, 13, "ENTREGADO", false);
    // Seller type 0 is inserted only when the query finds no row.
    m.insertaSiFalta("SELECT * FROM tblTipoVendedor WHERE COD_TIP=0;",
                     "INSERT INTO tblTipoVendedor (COD_TIP,DES_TIP) VALUES (0,'REPARTIDOR');");
    m.ejecuta("UPDATE tblPais SET NOM_PAIS='MEX' WHERE COD_PAIS='MEX';");
    m.escribeVersion(910);
}
