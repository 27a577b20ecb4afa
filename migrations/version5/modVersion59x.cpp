#include "migrations/version5/modVersion59x.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "database/TextoSql.h"
#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"
#include "platform/Recordset.h"

namespace {

using migraciones::LlenaFechaCeroSql;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;
using migraciones::OpcionMenu;
using migraciones::ProgresoCorrida;

// 5.9.3 and 5.9.8 send the same statements to every engine; their column
// changes take the MySQL form.
constexpr MotorBD kCualquierMotor = MotorBD::MySql;

const OpcionMenu kConfigurarKiosco{217, "mnuSisConfigKi", "Configurar Kiosco", 210, 11};

// The modifiers still unnumbered when a run starts numbering them, kept in a
// table of the run's own while the run's record says the numbering is under
// way: a run stopped inside it is completed by the next one from that table,
// whose walk gives every one of them the position an uninterrupted run gives
// (the UPDATEs set whole positions, not increments). Outside a run nothing is kept.
constexpr const char* kSinNumerar = "tblActualizacionModificadores";
constexpr std::string_view kBloqueNumeracion = "numeracion modificadores";

// Numbers the modifiers the query returns (COD_PAQ, COD_ART), package by
// package in the order given. The counter is a byte: past 255 the overflow is
// logged and the position stays 255. `antes` runs once, before the first
// UPDATE. Whether the query could be read.
template <std::invocable Antes>
bool Numera(const Migracion& m, const std::string& consulta, Antes&& antes) {
    std::uint8_t contador = 0;
    std::string paquete;
    bool primero = true;
    migraciones::Consulta modificadores = m.consulta(consulta);
    modificadores.paraCadaFila([&] {
        std::string codigoPaquete = paquete;
        if (!modificadores.lee(codigoPaquete, "COD_PAQ") || codigoPaquete != paquete) contador = 0;
        if (contador == 255) {
            m.anota(platform::vbError(platform::vb::errOverflow));
        } else {
            ++contador;
        }
        paquete = codigoPaquete;
        std::string articulo;
        if (!modificadores.lee(articulo, "COD_ART")) return;
        if (std::exchange(primero, false)) antes();
        m.ejecuta("UPDATE tblModificadores SET ORDEN_MOD=" + std::to_string(contador) + " WHERE COD_PAQ='" +
                  m.textoSql(paquete) + "' AND COD_ART='" + m.textoSql(articulo) + "';");
    });
    modificadores.cierra();
    return modificadores.abierta();
}

// The end of a numbering kept in the run's table: the table dropped, then the
// record cleared, so that a run stopped in between finds the record and no table.
void TerminaNumeracion(const Migracion& m, ProgresoCorrida& progreso) {
    m.ejecuta(m.borraTablaSql(kSinNumerar));
    progreso.limpia(m.cn(), m.TipoBD(), kBloqueNumeracion);
}

// A numbering a stopped run left under way: the modifiers it kept are
// numbered again from their table; with no table the stop came before the
// first UPDATE or after the last one, and the usual numbering does the rest.
// False when the kept modifiers cannot be read: they stay kept, and nothing
// is numbered over them.
bool CompletaNumeracion(const Migracion& m, ProgresoCorrida& progreso) {
    if (!m.tieneTabla(kSinNumerar)) {
        progreso.limpia(m.cn(), m.TipoBD(), kBloqueNumeracion);
        return true;
    }
    if (!Numera(m, std::string("SELECT COD_PAQ,COD_ART FROM ") + kSinNumerar + " ORDER BY COD_PAQ,COD_ART;", [] {})) {
        return false;
    }
    TerminaNumeracion(m, progreso);
    return true;
}

// Numbers the modifiers with no position yet, package by package, in the
// order of their article codes.
void NumeraModificadores(const Migracion& m) {
    ProgresoCorrida* progreso = ProgresoCorrida::actual();
    if (progreso && progreso->enCurso(kBloqueNumeracion) && !CompletaNumeracion(m, *progreso)) return;
    bool guardada = false;
    Numera(m, "SELECT COD_PAQ,COD_ART FROM tblModificadores WHERE (ORDEN_MOD=0) ORDER BY COD_PAQ,COD_ART;", [&] {
        if (!progreso) return;
        progreso->marca(m.cn(), m.TipoBD(), kBloqueNumeracion);
        m.ejecuta(migraciones::CopiaTablaSql(m.TipoBD(), kSinNumerar, "COD_PAQ,COD_ART", "tblModificadores",
                                             "(ORDEN_MOD=0)"));
        guardada = true;
    });
    if (guardada) TerminaNumeracion(m, *progreso);
}

// The kiosk option's user rows for the users of profiles 0 and 1, without a
// test. The query and the walk are untrapped; each insert is logged.
void AgregaKioscoAUsuarios(const Migracion& m) {
    platform::Recordset usuarios;
    usuarios.Open("SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);", m.cn(), platform::adOpenForwardOnly,
                  platform::adLockReadOnly);
    if (!platform::noRows(usuarios)) {
        while (!usuarios.EOF()) {
            m.registra([&] {
                const std::string codigo = migraciones::TextoONada(usuarios.Fields("COD_USU").Value());
                m.cn().Execute(kConfigurarKiosco.insercionUsuario(m.textoSql(codigo)));
            });
            usuarios.MoveNext();
        }
    }
    usuarios.Close();
}

// Tax type 3, the local tax, when missing; untrapped.
void AgregaImpuestoLocal(platform::Connection& cn) {
    platform::Recordset tipo;
    tipo.Open("SELECT * FROM tblTipoImpuesto WHERE COD_TIPO=3;", cn, platform::adOpenForwardOnly,
              platform::adLockReadOnly);
    if (platform::noRows(tipo)) cn.Execute("INSERT INTO tblTipoImpuesto (COD_TIPO,DES_TIPO) VALUES (3,'IMPUESTO LOCAL');");
    tipo.Close();
}

}  // namespace

void ModificarEstructura593(platform::Connection& cn, const std::string& RutaLog) {
    const Migracion m(cn, kCualquierMotor, "ModificarEstructura593", RutaLog);
    m.ejecuta("UPDATE tblParametrosGenerales SET REP_NOMEMP=1 WHERE (REP_NOMEMP IS NULL) OR (REP_NOMEMP=0);");
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "REP_NOMCOM", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasRen", "IMP_SINDESC", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasRen", "DCTO_GRAL", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblRenVentas", "IMP_SINDESC", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblRenVentas", "DCTO_GRAL", "0"));
    m.escribeVersion(593);
}

void ModificarEstructura595(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura595", RutaLog);
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "PCIO_UNI", "0"));
    m.ejecuta("UPDATE tblFacturasRen SET PCIO_UNI=PCIO_VEN WHERE (PCIO_UNI=0);");
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "PV_COSTOREP", "0"));
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "PV_PRINTREG", "1"));
    m.ejecuta("UPDATE tblParametrosGenerales SET PV_PRINTREG=1 WHERE (PV_PRINTREG=0);");
    m.ejecuta(LlenaNulosSql("tblModificadores", "ORDEN_MOD", "0"));
    m.ejecuta(LlenaNulosSql("tblEncDevolucion", "FOLIO_FACT", "''"));
    NumeraModificadores(m);
    m.escribeVersion(595);
}

void ModificarEstructura596(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura596", RutaLog);
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 120);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 120);
    m.escribeVersion(596);
}

void ModificarEstructura597(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura597", RutaLog);
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "FE_FOLIONUM", "0"));
    // Profile 1's row is added only along with profile 0's.
    m.agregaPlantillaCeroYUno(kConfigurarKiosco);
    AgregaKioscoAUsuarios(m);
    m.escribeVersion(597);
}

void ModificarEstructura598(platform::Connection& cn, const std::string& RutaLog) {
    const Migracion m(cn, kCualquierMotor, "ModificarEstructura598", RutaLog);
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "FE_FOLIONUM", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblGpoKioscoRen", "ORDEN_ART", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "TA_CADENA", "0"));
    m.escribeVersion(598);
}

void ModificarEstructura599(platform::Connection& cn, const std::string& RutaXml, MotorBD TipoBD,
                            const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura599", RutaLog);
    const std::string hoy = clsBaseDatos().GeneraFecHr(0, platform::Now(), TipoBD);
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "CNX_PSE", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "IMPTO_SER", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblServicios", "ACTIVO_ELEC", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblServicios", "ID_CARRIER", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasServ", "COD_IMPTO2", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasServ", "PORC_IMPTO2", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblFacturasServ", "IMP_IMPTO2", "0"));
    AgregaImpuestoLocal(cn);
    m.ejecutaSinControl(LlenaNulosSql("tblImpuestos", "IMPTE_IMP", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblImpuestos", "EN_IMPORTE", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatArticulos", "EQV_IMP1", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCatArticulos", "EQV_IMP2", "0"));
    // The folder comes from the operator's box: its quotes are doubled so it stays one literal.
    const std::string carpeta = LiteralSql(RutaXml, m.TipoBD());
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "FE_RUTAXML", carpeta));
    m.ejecutaSinControl("UPDATE tblParametrosGenerales SET FE_RUTAXML=" + carpeta + " WHERE (FE_RUTAXML='');");
    m.ejecutaSinControl(LlenaNulosSql("tblParametrosGenerales", "FE_VENCERT", hoy));
    if (m.esMySql()) m.ejecutaSinControl(LlenaFechaCeroSql("tblParametrosGenerales", "FE_VENCERT", hoy));
    m.ejecutaSinControl(LlenaNulosSql("tblCajas", "COMER_SER", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCajas", "CORRESP_SER", "0"));
    m.ejecutaSinControl(LlenaNulosSql("tblCajas", "PASWD_SER", "''"));
    m.ejecutaSinControl(LlenaNulosSql("tblCajas", "PRINT_SER", "''"));
    m.escribeVersion(599);
}
