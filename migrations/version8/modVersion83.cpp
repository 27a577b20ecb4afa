/*
 * Migration 8.3 widens the customer e-mail, makes sure a points-parameters row exists and then
 * copies the points activation into it, fills point and e-mail columns, and writes version 830
 * after the optional default-records check shared by 8.2 to 8.4.
 */
#include "migrations/version8/modVersion83.h"

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault82_84.h"

using migraciones::Consulta;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

namespace {

// The first points row's ACTIVO, when it is not 0, switches the points
// parameters on (a NULL does not count as not 0).
void ActivaPuntos(const Migracion& m) {
    Consulta puntos = m.consulta("SELECT ACTIVO FROM tblPuntos;");
    if (puntos.abierta() && !puntos.vacia()) {
        platform::Variant activo = platform::Null{};
        // A failed read, a NULL or a zero leaves PTO_ACTIVO as found; for example ACTIVO 2 sets it
        // to 1.
        if (puntos.lee(activo, "ACTIVO") && !platform::isNull(activo) && platform::CDbl(activo) != 0) {
            m.ejecuta("UPDATE tblParamPuntos SET PTO_ACTIVO=1;");
        }
    }
    puntos.cierra();
}

}  // namespace

void ModificarEstructura83(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura83", RutaLog);
    m.cambiaAnchoTextoSinControl("tblCatClientes", "MAIL_CLI", 100);
    // Runs before ActivaPuntos so that its UPDATE has a row to set; a row inserted here starts
    // with points off.
    m.insertaSiFalta("SELECT * FROM tblParamPuntos;",
                     "INSERT INTO tblParamPuntos (PTO_ACTIVO,EN_LINEA,URL_PUNTOS) VALUES (0,0,'');");
    ActivaPuntos(m);
    m.ejecuta(LlenaNulosSql("tblUndCosPreArt", "PCIO_PUNTOS", "0"));
    m.ejecuta("UPDATE tblPlantillaMenus SET TITULO_OPCION='Empresa' WHERE (NOMBRE_OPCION='mnuFileOpe');");
    m.ejecuta(LlenaNulosSql("tblVentaEnEspera", "MAIL_AFILIA", "''"));
    m.ejecuta(LlenaNulosSql("tblVentaEnEspera", "PRECIO_PTOS", "0"));
    m.ejecuta("UPDATE tblTiposPago SET PAGO_CFDI=0;");
    // Gated on VerActual, not on the target; VerDestino only passes through to the check.
    if (VerActual == 830) RevisarRegistrosDefault83(cn, TipoBD, VerDestino, RutaLog);
    m.escribeVersion(830);
}

void RevisarRegistrosDefault83(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    RevisaRegistrosDefault82a84(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura83");
}
