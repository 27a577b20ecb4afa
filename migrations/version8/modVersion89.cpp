/*
 * Migration 8.9 widens password and customs texts, fills defaults for antibiotic, terminal and
 * web-invoice columns, drops two parameter columns, may run the 8.5 to 8.9 check, optionally
 * copies the weighed-barcode layout from the settings file into tblPLUConfig, marks sales whose
 * note was invoiced, and writes version 890. All its statements go through one Migracion built
 * first, and 8.9.4 uses the same helper for three more widenings.
 */
#include "migrations/version8/modVersion89.h"

#include <cstdint>
#include <optional>

#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault85_89.h"
#include "platform/Clock.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// A key of the section "CODIGOBARRA"; nothing when the file, the section or
// the key is missing, or the value is empty.
std::optional<std::string> ValorCodigoBarra(const std::string& llave, const std::string& RutaIni) {
    std::string valor = LeeValorIni("CODIGOBARRA", llave, RutaIni);
    // The text "(error)" counts as missing, like an empty value.
    if (valor.empty() || valor == "(error)") return std::nullopt;
    return valor;
}

// A key as a 16-bit whole number; 0 when it is missing, and when it does not
// convert (that failure is logged).
std::int16_t EnteroCodigoBarra(const Migracion& m, const std::string& llave, const std::string& RutaIni) {
    std::int16_t numero = 0;
    if (auto valor = ValorCodigoBarra(llave, RutaIni)) {
        // registra traps a failed conversion, so numero stays 0; for example a value of "12" gives
        // 12.
        m.registra([&] { numero = platform::CInt(platform::Variant(*valor)); });
    }
    return numero;
}

// The layout of the barcodes that carry a product code and a weight, row 1 of
// tblPLUConfig, written only while the settings say it is in use ("ACTIVO" 1).
void LeePLUConfig(const Migracion& m, const std::string& RutaIni) {
    // A missing or unconvertible ACTIVO reads as 0, so the table is left alone.
    if (EnteroCodigoBarra(m, "ACTIVO", RutaIni) != 1) return;
    // Every numeric key that is missing or does not convert is written as 0.
    const std::string largoCodigo = std::to_string(EnteroCodigoBarra(m, "LONGITUD", RutaIni));
    const std::string largoProducto = std::to_string(EnteroCodigoBarra(m, "LONGCODIGO", RutaIni));
    // CODIGO is the one text key; when missing it gives an empty PROD_ID, and textoSql prepares it
    // for the quotes around it.
    const std::string prodId = m.textoSql(ValorCodigoBarra("CODIGO", RutaIni).value_or(""));
    const std::string pluPos = std::to_string(EnteroCodigoBarra(m, "PLUPOSICION", RutaIni));
    const std::string pluLong = std::to_string(EnteroCodigoBarra(m, "PLULONGITUD", RutaIni));
    const std::string pesoPos = std::to_string(EnteroCodigoBarra(m, "PESOPOSICION", RutaIni));
    const std::string pesoEnt = std::to_string(EnteroCodigoBarra(m, "PESONUMENTEROS", RutaIni));
    const std::string pesoLong = std::to_string(EnteroCodigoBarra(m, "PESOLONGITUD", RutaIni));

    Consulta fila = m.consulta("SELECT COD_PLU FROM tblPLUConfig WHERE COD_PLU=1");
    // Row 1 is inserted when absent and otherwise overwritten, so PLU_ACTIVO is 1 either way.
    if (fila.vacia()) {
        m.ejecuta("INSERT INTO tblPLUConfig (COD_PLU,PLU_ACTIVO,LONG_COD,PROD_LONG,PROD_ID,PLU_POS,PLU_LONG,PESO_POS,"
                  "PESO_ENT,PESO_LONG) VALUES (1,1," + largoCodigo + "," + largoProducto + ",'" + prodId +
                  "'," + pluPos + "," + pluLong + "," + pesoPos + "," + pesoEnt + "," + pesoLong + ");");
    } else {
        m.ejecuta("UPDATE tblPLUConfig SET PLU_ACTIVO=1,LONG_COD=" + largoCodigo + ",PROD_LONG=" +
                  largoProducto + ",PROD_ID='" + prodId + "',PLU_POS=" + pluPos + ",PLU_LONG=" + pluLong +
                  ",PESO_POS=" + pesoPos + ",PESO_ENT=" + pesoEnt + ",PESO_LONG=" + pesoLong + " WHERE COD_PLU=1;");
    }
    fila.cierra();
}

}  // namespace

void ModificarEstructura89(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino, bool bLeerIni,
                           const std::string& RutaIni, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura89", RutaLog);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 100);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD2", 100);
    m.cambiaAnchoTexto("tblCajas", "PASWD_SER", 100);
    m.cambiaAnchoTexto("tblPedimentosVtas", "ADUANA", 100);

    m.llenaNulos("tblParametrosGenerales", "CC_ACTIVA", "0");
    m.llenaNulos("tblParametrosGenerales", "ANTIB_ACTIVO", "0");
    m.llenaNulos("tblCajas", "CDSO_SESION", "''");
    m.llenaNulos("tblCatArticulos", "ES_ANTIBIOTICO", "0");
    m.llenaNulos("tblConceptos", "ANTIB_USO", "0");
    m.llenaNulos("tblTcTerminalCaja", "LINEA_TERMINAL", "''");
    m.llenaNulos("tblTcTerminalCaja", "PUERTO_TERMINAL", "''");
    m.ejecuta("ALTER TABLE tblParametrosGenerales DROP COLUMN CONX_CXC;");
    m.ejecuta("ALTER TABLE tblParametrosGenerales DROP COLUMN BD_CXC;");
    m.llenaNulos("tblGralVentas", "FACTWEB_STS", "0");
    m.llenaNulos("tblGralVentas", "FACTWEB_CVE", "''");
    m.llenaNulos("tblServiciosElec", "FACTWEB_ACTIVO", "0");
    m.llenaNulos("tblServiciosElec", "FACTWEB_TIMER", "0");
    m.llenaNulos("tblServiciosElec", "FACTWEB_URL", "''");

    // The empty date, with the clock time of this moment.
    const std::string fechaVacia = clsBaseDatos().GeneraFecHr(2, platform::DateTime{1800, 1, 1}, TipoBD);
    // FEC_CAMBIO and FEC_PEDIM share one empty date, computed once before the fills.
    m.llenaNulos("tblCatArticulos", "FEC_CAMBIO", fechaVacia);
    // Only MySQL keeps zero dates; the other engines refuse the comparison.
    if (m.esMySql()) m.ejecuta("UPDATE tblCatArticulos SET FEC_CAMBIO=" + fechaVacia +
                               " WHERE FEC_CAMBIO='0000-00-00 00:00:00';");
    m.llenaNulos("tblCatArticulos", "IMGBIT_ART", "''");
    m.llenaNulos("tblCostos", "FEC_PEDIM", fechaVacia);
    // FEC_PEDIM compares with the date-only zero, FEC_CAMBIO above with the zero date and time.
    if (m.esMySql()) m.ejecuta("UPDATE tblCostos SET FEC_PEDIM=" + fechaVacia + " WHERE FEC_PEDIM='0000-00-00';");

    // The check comes after the fills and before the settings file is read; only a run that
    // started at 8.9 gets it.
    if (VerActual == 890) RevisarRegistrosDefault89(cn, TipoBD, VerDestino, RutaLog);

    // Without bLeerIni the settings file is never opened and tblPLUConfig is untouched.
    if (bLeerIni) LeePLUConfig(m, RutaIni);

    // Sales of a note included in an invoice were invoiced; Jet writes a join
    // update as MySQL does.
    if (m.esSqlServer()) {
        // Every sale whose REF_DOC matches a note's FOLIO_NV gets status 3, whatever its status
        // was.
        m.ejecuta("UPDATE tblGralVentas SET tblGralVentas.FACTWEB_STS=3 FROM tblGralVentas INNER JOIN "
                  "tblNotasPorFactura ON tblGralVentas.REF_DOC=tblNotasPorFactura.FOLIO_NV;");
    } else {
        m.ejecuta("UPDATE tblGralVentas INNER JOIN tblNotasPorFactura ON tblGralVentas.REF_DOC="
                  "tblNotasPorFactura.FOLIO_NV SET tblGralVentas.FACTWEB_STS=3;");
    }
    const int anio = platform::Now().year;
    // The year is the machine clock's; for example in 2019 sales dated before 2019-01-01 go back
    // from 3 to 0, while from 2020 on no sale is reset.
    if (anio < 2020) {
        m.ejecuta("UPDATE tblGralVentas SET tblGralVentas.FACTWEB_STS=0 WHERE FEC_DOC<'" + std::to_string(anio) +
                  "-01-01' AND FACTWEB_STS=3");
    }
    m.escribeVersion(890);
}

// 8.9.4 widens two CDSO settings to 10 characters and the antibiotic log notes to 254; its
// versions are taken and not read.
void ModificarEstructura894(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura894", RutaLog);
    m.cambiaAnchoTexto("tblCDSOConfig", "CDSO_CADENA", 10);
    m.cambiaAnchoTexto("tblCDSOConfig", "CDSO_SUCU", 10);
    m.cambiaAnchoTexto("tblBitacoraAntibioticos", "NOTAS", 254);
}

void RevisarRegistrosDefault89(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    // Unlike the check of 8.8, which passes RetiraPrimero, this one passes RetiraPrimeroYCuarto.
    RevisaRegistrosDefault(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura89", ProveedoresTarjeta::RetiraPrimeroYCuarto);
}
