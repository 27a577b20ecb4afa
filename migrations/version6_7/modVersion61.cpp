/*
 * Carries a database to version 614. ModificarEstructura61 widens the e-invoice mail column,
 * completes invoice lines, fills the card-payment columns, removes card providers 2 and 3 and
 * every promotion, ensures the HOST profile with its permission row and user, and writes the
 * version. The profile chain is the delicate part. PerfilHost either reads HOST's code, or gets
 * the next free code from CodigoNuevoPerfil and inserts it. AseguraHost then creates the
 * permission row and the user only when a code came back. The 1800-01-01 sentinel is built once
 * and shared by the invoice-line and physical-inventory fills.
 */
#include "migrations/version6_7/modVersion61.h"

#include <cstdint>
#include <optional>

#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::LlenaFechaCeroSql;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

// The first code the profile HOST takes when tblPerfiles holds no profile is this plus 1.
constexpr std::int16_t kUltimoPerfilFijo = 5;

// The permission columns and kPermisosApagados match by position, one zero per column. A column
// added to this list needs a zero added to that one, or the INSERT's column and value counts
// differ.
const char* const kPermisos =
    "PV_CAMBIARPRECIO,PV_LIMPIARSALIR,PV_CANCELARVEN,PV_DESCUENTO,PV_REIMPRIMIR,PV_BORRARESPERA,PV_FORMASPAGO,"
    "PV_AUTORIZARCXC,PV_AUTORIZARALM,FF_PWCOMANDAS,CP_TRASPRESUP,CP_AUTORIZAREQS,CP_AUTORIZAOCOM,CP_AUTORIZAREMS,"
    "CP_AUTORIZARECP,CP_SURTIRREQS,CP_AUTORIZARCXP,GT_AUTORIZARGTOS,GT_AUTORIZARTESOR,GT_CANCELARCONCIL,"
    "GT_REABRIRCONCIL,PV_BORRARMODULO,CP_BORRARMODULO,GT_BORRARMODULO,PV_BLOQUEARAPAR,FF_MOVSMESACUENTA,"
    "CP_COMPLEMENTO";
const char* const kPermisosApagados = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

void CompletaRenglonesFactura(const Migracion& m, const std::string& fechaVacia) {
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "NUM_LOT", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "FEC_CAD", fechaVacia));
    if (m.esMySql()) m.ejecuta(LlenaFechaCeroSql("tblFacturasRen", "FEC_CAD", fechaVacia));
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "PCIO_UNI", "0"));
    // This runs after the NULL fill. A price that was NULL is therefore first set to 0 and then
    // copied from PCIO_VEN, like an existing 0.
    m.ejecuta("UPDATE tblFacturasRen SET PCIO_UNI=PCIO_VEN WHERE (PCIO_UNI=0);");
}

void LlenaColumnasNuevas(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblOfertasAgr", "CAT_AGR", "0"));
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "COD_TERMINAL", "0"));
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "COD_TCPROMO", "0"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "NUM_TERMINAL", "''"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "COD_TCPROMO", "0"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "NUM_TERMINAL", "''"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "COD_TCPROMO", "0"));
}

// The code after the highest profile (6 when there is none); nothing when the
// highest cannot be read or is already 32767, the overflow logged.
std::optional<std::int16_t> CodigoNuevoPerfil(const Migracion& m) {
    std::int16_t maximo = kUltimoPerfilFijo;
    Consulta consulta = m.consulta("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;");
    // An empty table gives a NULL MAX. noEsNulo is then false, the read is skipped, leido is true
    // and maximo stays 5, so the new code is 6. A non-NULL maximum must be read by lee, and a
    // failed read yields nothing.
    const bool leido = !consulta.noEsNulo("MAXPERFIL") || consulta.lee(maximo, "MAXPERFIL");
    consulta.cierra();
    if (!leido) return std::nullopt;
    // This is checked before adding, so maximo + 1 cannot wrap past the int16 range. The overflow
    // is reported through anota instead.
    if (maximo == INT16_MAX) {
        m.anota(platform::vbError(platform::vb::errOverflow));
        return std::nullopt;
    }
    return static_cast<std::int16_t>(maximo + 1);
}

// The code of the profile HOST, created after the highest code when missing.
// Nothing when it could be neither read nor inserted (the failure is logged):
// any code made up then would be that of another profile, 0 the administrators'.
std::optional<std::int16_t> PerfilHost(const Migracion& m) {
    Consulta host = m.consulta("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';");
    if (host.tieneFilas()) {
        std::int16_t codigo = 0;
        const bool leido = host.lee(codigo, "COD_PERFIL");
        host.cierra();
        // A HOST row whose code cannot be read gives nothing, rather than the 0 that codigo was
        // initialised with.
        return leido ? std::optional(codigo) : std::nullopt;
    }
    host.cierra();
    const std::optional<std::int16_t> codigo = CodigoNuevoPerfil(m);
    if (!codigo) return std::nullopt;
    // The insert's result decides the outcome. When the insert fails, no code is returned, so no
    // permission row or user is created for a profile that was never stored.
    if (!m.ejecuta("INSERT INTO tblPerfiles (COD_PERFIL,DES_PERFIL) VALUES (" + std::to_string(*codigo) + ",'HOST');")) {
        return std::nullopt;
    }
    return codigo;
}

void AseguraHost(const Migracion& m) {
    const std::optional<std::int16_t> codigo = PerfilHost(m);
    if (!codigo) return;
    const std::string perfil = std::to_string(*codigo);
    // The same code goes into the permission row's COD_PERFIL and the user's TIP_USU. Each insert
    // runs only when its SELECT finds nothing, so an existing HOST user or permission row is kept
    // unchanged.
    m.insertaSiFalta("SELECT COD_PERFIL FROM tblPerfilPermisos WHERE COD_PERFIL=" + perfil + ";",
                     std::string("INSERT INTO tblPerfilPermisos (COD_PERFIL,") + kPermisos + ") VALUES (" + perfil +
                         "," + kPermisosApagados + ");");
    m.insertaSiFalta("SELECT COD_USU FROM tblUsuarios WHERE COD_USU='HOST';",
                     "INSERT INTO tblUsuarios (COD_USU,NOM_USU,ESTATUS,TIP_USU,PASS1_USU,PASS2_USU,COM_USU,MAX_DES) "
                     "VALUES ('HOST','HOST',0," +
                         perfil + ",'" + kPasswordHost + "','" + kPasswordHost + "',0,0);");
}

void LimpiaPagosTarjeta(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "APROBACION_MOV", "''"));
    m.ejecuta(LlenaNulosSql("tblBitacoraTC", "PROPINA_MOVTC", "0"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "APROBACION_MOV", "''"));
    m.ejecuta(LlenaNulosSql("tblTemporalesTC", "PROPINA_MOVTC", "0"));
    m.ejecuta(LlenaNulosSql("tblTCTerminales", "ID_CLIENTE", "''"));
    m.ejecuta(LlenaNulosSql("tblCajas", "PRINT_TC", "''"));
    // Provider 3 is removed here and provider 2 earlier in ModificarEstructura61. tblTcPromociones
    // is emptied whole.
    m.ejecuta("DELETE FROM tblProveedoresTC WHERE (COD_PROVTC=3);");
    m.ejecuta("DELETE FROM tblTcPromociones;");
}

}  // namespace

void ModificarEstructura61(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura61", RutaLog);
    m.cambiaAnchoTexto("tblCatClientes", "MAIL_CFD", 255);
    const std::string fechaVacia = m.fechaFija("1800-01-01");
    CompletaRenglonesFactura(m, fechaVacia);
    LlenaColumnasNuevas(m);
    m.ejecuta("DELETE FROM tblProveedoresTC WHERE (COD_PROVTC=2);");
    AseguraHost(m);
    LimpiaPagosTarjeta(m);
    // The physical-inventory lines get the same sentinel as the invoice lines, just before the
    // version row.
    m.ejecuta(LlenaNulosSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    if (m.esMySql()) m.ejecuta(LlenaFechaCeroSql("tblRenInvFisico", "FEC_CAD", fechaVacia));
    m.escribeVersion(614);
}
