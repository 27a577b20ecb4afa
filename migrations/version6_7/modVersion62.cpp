/*
 * Carries a database to version 620. It empties tblProveedoresTC and puts back providers 1 and 3,
 * each INSERT shaped for the target version, and empties the card promotions. It then fills the
 * new card-payment columns, copies COD_CON into CON_CEP for two cash concepts, and fills the
 * physical-inventory expiry dates before writing the version.
 */
#include "migrations/version6_7/modVersion62.h"

#include "migrations/Migracion.h"

namespace {

using migraciones::LlenaFechaCeroSql;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

// The INSERT of a provider with the columns the target version has.
std::string InsercionProveedor(short VerDestino, int codigo, const std::string& nombre) {
    const std::string inicio = "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC";
    const std::string valores = std::to_string(codigo) + ",'" + nombre + "'";
    // Example: provider 1 with target 620 gives INSERT INTO tblProveedoresTC
    // (COD_PROVTC,DES_PROVTC) VALUES (1,'MerchantWARE®'). Any target other than 620 or 630, lower
    // ones included, takes the three-column form below.
    if (VerDestino == 620) return inicio + ") VALUES (" + valores + ");";
    if (VerDestino == 630) return inicio + ",SITIO_PROVTC) VALUES (" + valores + ",'');";
    return inicio + ",SITIO_PROVTC,RESP_PROVTC) VALUES (" + valores + ",'','');";
}

void AseguraProveedor(const Migracion& m, short VerDestino, int codigo, const std::string& nombre) {
    m.insertaSiFalta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=" + std::to_string(codigo) + ";",
                     InsercionProveedor(VerDestino, codigo, nombre));
}

}  // namespace

void ModificarEstructura62(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura62", RutaLog);
    // Deleting first means the guarded inserts below find no existing row, so both providers are
    // rebuilt with the current target's columns.
    m.ejecuta("DELETE FROM tblProveedoresTC;");
    AseguraProveedor(m, VerDestino, 1, "MerchantWARE®");
    AseguraProveedor(m, VerDestino, 3, "SmartPayment®");
    m.ejecuta("DELETE FROM tblTcPromociones;");
    // TC_IDSITIO is cleared not only where it is NULL but also wherever TC_SERVICIO is 0.
    m.ejecuta("UPDATE tblParametrosGenerales SET TC_IDSITIO='' WHERE (TC_IDSITIO IS NULL) OR (TC_SERVICIO=0);");
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "APROBACION_MOV", "''"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "PROPINA_MOVTC", "0"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "APROBACION_MOV", "''"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "PROPINA_MOVTC", "0"));
    m.ejecuta(LlenaNulosSql("tblTCTerminales", "ID_CLIENTE", "''"));
    m.ejecuta(LlenaNulosSql("tblCajas", "PRINT_TC", "''"));
    // Only rows for the concepts IEFE and RCAJ whose CON_CEP is empty take their COD_CON.
    m.ejecuta("UPDATE tblAuxCaja SET CON_CEP=COD_CON WHERE (COD_CON IN('IEFE','RCAJ')) AND (CON_CEP='');");
    const std::string fechaVacia = m.fechaFija("1800-01-01");
    m.ejecuta(LlenaNulosSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    if (m.esMySql()) m.ejecuta(LlenaFechaCeroSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    m.escribeVersion(620);
}
