/*
 * Carries a database to version 630. The CON_CEP copy from 6.2 is repeated through
 * ejecutaSinControl, and the payment and card-payment columns get defaults. Provider 4 is added
 * with the shared test site when it is missing, and the physical-inventory expiry dates are filled
 * before the version is written.
 */
#include "migrations/version6_7/modVersion63.h"

#include "migrations/Migracion.h"

namespace {

using migraciones::LlenaFechaCeroSql;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

std::string InsercionProveedor4(short VerDestino) {
    // The site comes from kSitioPruebasProveedor4, the same value for either form of the INSERT.
    const std::string sitio = migraciones::kSitioPruebasProveedor4;
    // Target 630 has no RESP_PROVTC column yet. Any other target gets an empty one.
    if (VerDestino == 630) {
        return "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC) VALUES (4,'Moneris®','" + sitio +
               "');";
    }
    return "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES (4,'Moneris®','" +
           sitio + "','');";
}

}  // namespace

void ModificarEstructura63(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura63", RutaLog);
    m.ejecutaSinControl("UPDATE tblAuxCaja SET CON_CEP=COD_CON WHERE (COD_CON IN('IEFE','RCAJ')) AND (CON_CEP='');");
    m.ejecuta(LlenaNulosSql("tblTiposPago", "SIN_IMP", "0"));
    m.ejecuta(LlenaNulosSql("tblFormasPago", "CAR_MAX", "0"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "PENDIENTE_BIT", "0"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "PENDIENTE_BIT", "0"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "NUM_TRANSAC", "''"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "NUM_TRANSAC", "''"));
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "FE_CANCELASAT", "0"));
    // The site of existing providers is filled before provider 4 is added. Rows written in 6.2's
    // code-and-name form therefore gain an empty site.
    m.ejecuta(LlenaNulosSql("tblProveedoresTC", "SITIO_PROVTC", "''"));
    m.insertaSiFalta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=4;", InsercionProveedor4(VerDestino));
    const std::string fechaVacia = m.fechaFija("1800-01-01");
    m.ejecuta(LlenaNulosSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    if (m.esMySql()) m.ejecuta(LlenaFechaCeroSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    m.escribeVersion(630);
}
