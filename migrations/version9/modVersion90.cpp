/*
 * Runs the 9.0 data changes in order through one Migracion and ends by writing version 900.
 */
#include "migrations/version9/modVersion90.h"

#include "migrations/Migracion.h"

using migraciones::Migracion;

void ModificarEstructura90(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura90", RutaLog);
    m.cambiaAnchoTexto("tblBitacoraAntibioticos", "MED_RECETA", 70);
    m.llenaNulos("tblParamFarmacias", "REP_RESPSANIT", "0");
    m.llenaNulos("tblEmpresa", "IMGBIT_TICKET", "''");
    m.llenaNulos("tblEmpresa", "IMGBIT_TICKETPIE", "''");
    m.llenaNulos("tblServiciosElec", "FACTWEB_DESIEPS", "0");
    m.llenaNulos("tblServiciosElec", "FACTWEB_CTE", "''");
    m.llenaNulos("tblPerfilPermisos", "CP_AUTORIZARCANC", "0");
    m.llenaNulos("tblAreasImpresion", "STS_AIM", "0");
    m.llenaNulos("tblPerfilPermisos", "CP_AUTCOMPLEMENTO", "0");
    m.llenaNulos("tblPerfilPermisos", "CP_AUTCANCELARECP", "0");
    // Runs after the fills, so profile 0 ends with 1 in the three permissions while other profiles
    // whose values were null end with 0.
    m.ejecuta("UPDATE tblPerfilPermisos SET CP_AUTORIZARCANC=1 WHERE COD_PERFIL=0;");
    m.ejecuta("UPDATE tblPerfilPermisos SET CP_AUTCOMPLEMENTO=1 WHERE COD_PERFIL=0;");
    m.ejecuta("UPDATE tblPerfilPermisos SET CP_AUTCANCELARECP=1 WHERE COD_PERFIL=0;");
    m.ejecuta(migraciones::LlenaNulosSql("tblGralVentas", "COD_CLI", "'PUBLIC'"));
    // With the fill above, both null and empty clients become 'PUBLIC'.
    m.ejecuta("UPDATE tblGralVentas SET COD_CLI='PUBLIC' WHERE (COD_CLI='');");
    m.ejecuta("UPDATE tblCajas SET TIPO_ESQUEMA=0 WHERE VEN_CAJ=0 AND TIPO_ESQUEMA IS NULL;");
    // Order matters: the first update turns the null scheme of registers with VEN_CAJ=0 into 0 and
    // this one turns those 0 into 1, so null and 0 both end at 1.
    m.ejecuta("UPDATE tblCajas SET TIPO_ESQUEMA=1 WHERE VEN_CAJ=0 AND TIPO_ESQUEMA=0;");
    m.ejecuta(std::string("UPDATE tblServiciosElec SET FACTWEB_URL='") + kUrlFacturaWeb + "';");
    m.escribeVersion(900);
}
