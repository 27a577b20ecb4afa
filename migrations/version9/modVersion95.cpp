/*
 * Holds three migration steps, each run through its own Migracion, and the date test one of them
 * uses. 9.5 recodes the taxes again and fills the local-tax and tax-0 columns, 9.5.1 widens the
 * FTP columns, and 9.5.2 normalises TA_FTP, writes version 952 and only then checks the first
 * row's TA_FTP with EsFechaTexto, resetting every row when it holds no date.
 */
#include "migrations/version9/modVersion95.h"

#include "migrations/Migracion.h"
#include "migrations/version9/modVersion94.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

using migraciones::Migracion;

void ModificarEstructura95(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura95", RutaLog);
    // The second pass of the recoding: every database the suite has updated went
    // through both 9.4 and 9.5, and a tax's code must not depend on where a run stopped.
    RecodificaEnImporte(m);
    m.llenaNulos("tblConceptoIE", "PAGO_TIPS", "0");
    m.llenaNulos("tblUndCosPreArt", "PRE_MAX", "0");
    m.llenaNulos("tblCatArticulos", "IMP_LOCAL", "0");
    m.llenaNulos("tblEncPaquetes", "IMP_LOCAL", "0");
    // Four sale-side line tables with three tax-0 columns each, so twelve fills.
    for (const char* renglones : {"tblRenVentas", "tblApartadosRen", "tblFacturasRen", "tblRenDevolucion"}) {
        m.llenaNulos(renglones, "IMP0_ART", "0");
        m.llenaNulos(renglones, "IMP0_REG", "0");
        m.llenaNulos(renglones, "COD0_IMP", "0");
    }
    m.llenaNulos("tblRenPedidos", "IMP0_ART", "0");
    m.llenaNulos("tblRenPedidosRest", "IMP0_ART", "0");
    m.llenaNulos("tblVentaEnEspera", "IMP0_ART", "0");
    m.llenaNulos("tblRenMesas", "TOT_IMP0", "0");
    m.llenaNulos("tblFacturasServ", "COD_IMPTO0", "0");
    m.llenaNulos("tblFacturasServ", "PORC_IMPTO0", "0");
    m.llenaNulos("tblFacturasServ", "IMP_IMPTO0", "0");
    m.escribeVersion(950);
}

void ModificarEstructura951(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura951", RutaLog);
    m.cambiaAnchoTexto("tblFtpConexiones", "DIR_FTP", 100);
    m.cambiaAnchoTexto("tblFtpConexiones", "USU_FTP", 50);
    m.cambiaAnchoTexto("tblFtpConexiones", "PASS_FTP", 100);
    m.cambiaAnchoTexto("tblFtpConexiones", "ARCHIVO_FTP", 50);
    m.escribeVersion(951);
}

bool EsFechaTexto(const std::string& texto) {
    // A text without '-' or '/' is rejected before any conversion, so '*' or a bare number never
    // counts as a date.
    if (texto.find_first_of("-/") == std::string::npos) return false;
    platform::DateTime fecha;
    // A conversion error is swallowed and read as no date.
    if (!platform::silent([&] { fecha = platform::CDate(platform::Variant(texto)); })) return false;
    return fecha != platform::DateTime{};
}

void ModificarEstructura952(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura952", RutaLog);
    m.llenaNulos("tblParametrosGenerales", "TA_FTP", "'1800-01-01'");
    // With the fill above, null, '*' and empty all become '1800-01-01'.
    m.ejecuta("UPDATE tblParametrosGenerales SET TA_FTP='1800-01-01' WHERE TA_FTP='*';");
    m.ejecuta("UPDATE tblParametrosGenerales SET TA_FTP='1800-01-01' WHERE TA_FTP='';");
    m.escribeVersion(952);

    std::string texto;
    platform::Recordset rs;
    // Read straight on cn, outside the Migracion; only the first row's TA_FTP is taken, and an
    // empty table leaves the text empty, so the reset below runs and changes no row.
    rs.Open("SELECT TA_FTP FROM tblParametrosGenerales ;", cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    if (!(rs.BOF() && rs.EOF())) texto = platform::CStr(rs.Fields("TA_FTP").Value());
    rs.Close();
    if (!EsFechaTexto(texto)) m.ejecutaSinControl("UPDATE tblParametrosGenerales SET TA_FTP='1800-01-01';");
}
