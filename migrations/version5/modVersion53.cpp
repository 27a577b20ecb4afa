#include "migrations/version5/modVersion53.h"

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;
using migraciones::OpcionMenu;

const OpcionMenu kModificadores{146, "mnuCatModif", "Modificadores", 140, 11};

// Drops each retired modifier table that holds no row; one already gone (5.2
// drops two of them) is passed over. One that is there but cannot be read
// counts as holding rows (its query, its emptiness test and its close are logged) and stays.
void RetiraTablasVacias(const Migracion& m) {
    for (const char* tabla : {"tblModificadores", "tblListasSeleccionables", "tblModifComanda"}) {
        if (!m.tieneTabla(tabla)) continue;
        Consulta filas = m.consulta(std::string("SELECT * FROM ") + tabla + ";");
        const bool tieneFilas = filas.tieneFilas();
        filas.cierra();
        if (!tieneFilas) m.ejecuta(m.borraTablaSql(tabla));
    }
}

// ---- the menu option, with its three regimes ----

// A failure that ends AgregaMenuModificadores quietly.
struct FinSilencioso {};

// A stretch whose failure ends the procedure at once, with no record (a lost
// connection rises: it ends the step).
template <std::invocable Paso>
void TerminaSiFalla(Paso&& paso) {
    try {
        std::forward<Paso>(paso)();
    } catch (const platform::Error& error) {
        if (error.ConnectionLost()) throw;
        throw FinSilencioso{};
    }
}

void AgregaPlantillaPerfil(platform::Connection& cn, int perfil) {
    TerminaSiFalla([&] {
        platform::Recordset rs;
        rs.Open("SELECT * FROM tblPlantillaMenus WHERE (COD_PERFIL=" + std::to_string(perfil) +
                    ") AND (MODULO_EDICION=11) AND (NOMBRE_OPCION='mnuCatModif') ORDER BY ORDEN_MENU;",
                cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
        if (platform::noRows(rs)) cn.Execute(kModificadores.insercionPlantilla(perfil));
        rs.Close();
    });
}

// Every profile above 1 whose back-office template has the packages option
// gets the option too, without a test; refusals are ignored. True when the
// walk reached a profile: from then on the procedure runs with no handler.
bool AgregaPlantillaPerfilesConPaquetes(platform::Connection& cn) {
    platform::Recordset perfiles;
    TerminaSiFalla([&] {
        perfiles.Open(
            "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE (COD_PERFIL>1) AND (MODULO_EDICION=11) AND "
            "(NOMBRE_OPCION='mnuCatPaq') ORDER BY ORDEN_MENU;",
            cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    });
    bool recorrio = false;
    while (!perfiles.EOF()) {
        recorrio = true;
        platform::silent([&] {
            cn.Execute(kModificadores.insercionPlantilla(platform::CInt(perfiles.Fields("COD_PERFIL").Value())));
        });
        if (!platform::silent([&] { perfiles.MoveNext(); })) break;
    }
    perfiles.Close();
    return recorrio;
}

// Whether the user's profile has the option in its template (any module).
// A profile that cannot be checked (a NULL one breaks the query) ends the procedure.
bool PerfilTieneOpcion(platform::Connection& cn, platform::Recordset& usuarios) {
    bool tiene = false;
    TerminaSiFalla([&] {
        const std::string perfil = migraciones::TextoONada(usuarios.Fields("TIP_USU").Value());
        platform::Recordset rs;
        rs.Open("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=" + perfil +
                    " AND (ORDEN_MENU=146) AND (NOMBRE_OPCION='mnuCatModif') ;",
                cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
        tiene = !platform::noRows(rs);
        rs.Close();
    });
    return tiene;
}

bool UsuarioTieneOpcion(platform::Connection& cn, const std::string& codigoSql) {
    platform::Recordset rs;
    rs.Open("SELECT COD_USUARIO FROM tblMenusFF WHERE COD_USUARIO='" + codigoSql +
                "' AND (ORDEN_MENU=146) AND (NOMBRE_OPCION='mnuCatModif') ;",
            cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    const bool tiene = !platform::noRows(rs);
    rs.Close();
    return tiene;
}

// The active users whose profile has the option and who lack it get its row.
// The user query and the first user's code run under the procedure's quiet
// ending unless the profile walk turned the handler off; everything after
// them but the profile check runs with no handler.
void AgregaUsuarios(platform::Connection& cn, MotorBD TipoBD, bool sinManejador) {
    const Migracion m = Migracion::Silenciosa(cn, TipoBD);
    auto enRegimen = [&](auto paso) { sinManejador ? paso() : TerminaSiFalla(paso); };
    platform::Recordset usuarios;
    enRegimen([&] {
        usuarios.Open("SELECT * FROM tblUsuarios WHERE (ESTATUS < 8) ORDER BY COD_USU;", cn,
                      platform::adOpenForwardOnly, platform::adLockReadOnly);
    });
    bool primero = true;
    while (!usuarios.EOF()) {
        std::string codigo;
        auto leeCodigo = [&] { codigo = m.textoSql(platform::CStr(usuarios.Fields("COD_USU").Value())); };
        primero ? enRegimen(leeCodigo) : leeCodigo();
        primero = false;
        bool agrega = PerfilTieneOpcion(cn, usuarios);
        if (UsuarioTieneOpcion(cn, codigo)) agrega = false;
        if (agrega) cn.Execute(kModificadores.insercionUsuario(codigo));
        usuarios.MoveNext();
    }
    usuarios.Close();
}

}  // namespace

void AgregaMenuModificadores(platform::Connection& cn, MotorBD TipoBD) {
    try {
        AgregaPlantillaPerfil(cn, 0);
        AgregaPlantillaPerfil(cn, 1);
        const bool sinManejador = AgregaPlantillaPerfilesConPaquetes(cn);
        AgregaUsuarios(cn, TipoBD, sinManejador);
    } catch (const FinSilencioso&) {
    }
}

void ModificarEstructura53(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura53", RutaLog);
    RetiraTablasVacias(m);
    AgregaMenuModificadores(cn, TipoBD);
    m.escribeVersion(530);
}

std::string LeeSucursal(const Migracion& m) {
    std::string sucursal;
    Consulta parametros = m.consulta("SELECT COD_SUCU FROM tblParametrosGenerales;");
    if (parametros.tieneFilas()) parametros.lee(sucursal, "COD_SUCU");
    parametros.cierra();
    return sucursal;
}

void AsignaSucursal(const Migracion& m, const std::string& sucursalSql) {
    std::string sinCodigo = "LEN(COD_SUCU)=0";
    if (m.esMySql()) clsBaseDatos().ConvierteLen(sinCodigo);
    const std::string asigna = " SET COD_SUCU='" + sucursalSql + "' WHERE (COD_SUCU IS NULL) OR (" + sinCodigo + ");";
    m.ejecuta("UPDATE tblAuxCaja" + asigna);
    m.ejecuta("UPDATE tblCortes" + asigna);
}

void ActualizaCamposVersion53(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog) {
    (void)RutaImagenes;
    (void)lblMensaje;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion53", RutaLog);
    AsignaSucursal(m, m.textoSql(LeeSucursal(m)));
    m.llenaNulos("tblParametrosGenerales", "TC_URL", "''");
    m.llenaNulos("tblParametrosGenerales", "CONX_AC", "''");
    m.llenaNulos("tblParametrosGenerales", "BD_AC", "''");
    m.llenaNulos("tblParametrosGenerales", "CONX_DP", "''");
    m.llenaNulos("tblParametrosGenerales", "BD_DP", "''");
    m.llenaNulos("tblParametrosGenerales", "ACT_CIN", "0");
    m.llenaNulos("tblParametrosGenerales", "CONX_CIN", "''");
    m.llenaNulos("tblParametrosGenerales", "OBLIGA_BASC", "0");
    m.escribeVersion(530);
}
