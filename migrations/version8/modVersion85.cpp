#include "migrations/version8/modVersion85.h"

#include <vector>

#include "migrations/Migracion.h"
#include "migrations/version8/RevisionDefault85_89.h"

using migraciones::Consulta;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;
using migraciones::OpcionMenu;

namespace {

const OpcionMenu kCierrePV{216, "mnuSisCierre", "Cierre", 210, 10};
const OpcionMenu kCierreFF{218, "mnuSisCierre", "Cierre", 210, 11};

// The abbreviation of currency 1, untrapped; "MXN" when there is none or it is
// empty or NULL.
std::string CodigoMoneda(platform::Connection& cn) {
    platform::Recordset moneda;
    moneda.Open("SELECT ABREVIA FROM tblMonedas WHERE COD_MON=1;", cn, platform::adOpenForwardOnly,
                platform::adLockReadOnly);
    std::string abreviatura;
    if (!(moneda.BOF() && moneda.EOF())) abreviatura = migraciones::TextoONada(moneda.Fields("ABREVIA").Value());
    moneda.Close();
    return abreviatura.empty() ? "MXN" : abreviatura;
}

// The profiles whose template rows the option lacks, as the test finds them:
// 0 to 2 when no profile holds it, 1 and 2 when only profile 0 does (the
// highest profile that holds it comes first), none otherwise.
std::vector<int> PerfilesSinCierre(const Migracion& m, Consulta& plantilla) {
    if (plantilla.vacia()) return {0, 1, 2};
    bool soloPerfilCero = true;
    m.registra([&] {
        platform::Recordset& rs = plantilla.recordset();
        soloPerfilCero = rs.RecordCount() <= 1 && platform::CLng(rs.Fields("COD_PERFIL").Value()) == 0;
    });
    if (soloPerfilCero) return {1, 2};
    return {};
}

// The option's template rows of the profiles that lack them, as one block
// ("plantilla mnuSisCierre ..."): one a stopped run left under way gets the
// rows of profiles 0 to 2 still missing, whatever the test finds.
void AgregaPlantillaCierre(const Migracion& m, const OpcionMenu& opcion) {
    Consulta plantilla = m.consulta("SELECT * FROM tblPlantillaMenus WHERE ORDEN_MENU=" + std::to_string(opcion.orden) +
                                    " AND MODULO_EDICION=" + std::to_string(opcion.modulo) +
                                    " ORDER BY COD_PERFIL DESC;");
    const std::vector<int> perfiles = PerfilesSinCierre(m, plantilla);
    m.bloqueSi(opcion.bloque("plantilla"), !perfiles.empty(), [&](bool completa) {
        for (int perfil : completa ? std::vector<int>{0, 1, 2} : perfiles) {
            m.insertaEnBloque(completa, opcion.consultaPlantilla(perfil), opcion.insercionPlantilla(perfil));
        }
    });
    plantilla.cierra();
}

}  // namespace

void ModificarEstructura85(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    if (VerActual == 850) RevisarRegistrosDefault85(cn, TipoBD, VerDestino, RutaLog);
    const std::string moneda = CodigoMoneda(cn);
    const Migracion m(cn, TipoBD, "ModificarEstructura85", RutaLog);
    m.ejecuta(LlenaNulosSql("tblCatClientes", "ID_CTAPAGO", "0"));
    m.ejecuta("UPDATE tblFacturaElectronica SET TIPO_MONEDA='" + m.textoSql(moneda) +
              "' WHERE TIPO_MONEDA IN('MN','M.N.');");
    m.ejecuta(LlenaNulosSql("tblFacturasEnc", "USO_CFDI", "'P01'"));
    m.ejecuta("UPDATE tblFacturasEnc SET USO_CFDI='P01' WHERE (USO_CFDI='');");
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "IMPINT_REN", "0"));
    AgregaPlantillaCierre(m, kCierrePV);
    AgregaPlantillaCierre(m, kCierreFF);
    m.agregaUsuariosSiFalta("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU IN(0,1,2);", {kCierrePV, kCierreFF});
    m.escribeVersion(850);
}

void RevisarRegistrosDefault85(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    RevisaRegistrosDefault(cn, TipoBD, VerDestino, RutaLog, "ModificarEstructura85", ProveedoresTarjeta::Asegura);
}
