// The general step of a companion database: its catalog pass for its own
// kind, then the work written for that kind.
#include <cstdint>

#include "console/CodigoVersion.h"
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "console/modAdministrador.h"
#include "console/modConsultorio.h"
#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Connection.h"

namespace {

using migraciones::Migracion;

// The menu template's old index, dropped where it is still there: a run
// repeated after an earlier one dropped it logs nothing for it.
void QuitaIndicePlantilla(const Migracion& m) { m.retiraIndice("tblAC_PlantillaMenus", "idxIdPerfil_IdOpcion"); }

// The catalog pass for the kind's own tables (MySQL and SQL Server only).
// False when it set its error flag.
bool PasaCatalogoProyecto(ContextoPaso& contexto, short EstructuraBaseDeDatos, const std::string& CadenaConexion,
                          MotorBD TipoBD) {
    if (TipoBD == MotorBD::Access) return true;
    bool bExisteError = false;
    clsBaseDatos& baseDatos = contexto.objBaseDatos();
    baseDatos.RutaLog(contexto.RutaLog);
    baseDatos.CrearBaseDeDatos(CadenaConexion, TipoBD, contexto.NombreBD, bExisteError, contexto.Operador,
                               contexto.bRegistrosDefault, static_cast<std::uint8_t>(EstructuraBaseDeDatos));
    if (!bExisteError) return true;
    AnotaMotivoParo(contexto, baseDatos.EstadoUltimoPaso(), CadenaConexion);
    return false;
}

// The annex passes connect by themselves; an error that escapes one is logged
// and the next test follows.
void PasesConsultorio(ContextoPaso& contexto, const Migracion& m, const std::string& CadenaConexion, short VerActual,
                      short VerDestino, MotorBD TipoBD) {
    if (VerActual == 500) {
        m.registra([&] { ModificarEstructura50_CA(CadenaConexion, TipoBD, contexto.NombreBD, contexto.Operador); });
    }
    if (VerActual <= 910 && VerDestino >= 910) {
        m.registra([&] {
            ModificarEstructura91_CA(CadenaConexion, TipoBD, contexto.NombreBD, contexto.Operador, contexto.RutaLog);
        });
    }
    if (VerActual <= 992 && VerDestino >= 992) {
        m.registra([&] {
            ModificarEstructura992_CA(CadenaConexion, TipoBD, contexto.NombreBD, contexto.Operador, contexto.RutaLog);
        });
    }
}

void PasesAdministrador(ContextoPaso& contexto, const Migracion& m, short VerActual) {
    QuitaIndicePlantilla(m);
    if (VerActual == 500) m.registra([&] { ModificarEstructura70_AC(m.cn(), m.TipoBD()); });
    m.registra([&] { ModificarEstructura80_AC(m.cn(), m.TipoBD(), VerActual, contexto.RutaLog); });
    m.registra([&] { ModificarEstructura89_AC(m.cn(), m.TipoBD(), VerActual, contexto.RutaLog); });
}

void LlenaConfiguracionDependencia(const Migracion& m) {
    m.ejecuta("UPDATE tblDp_Config SET Enviar_DEV=0 WHERE (Enviar_DEV IS NULL);");
    m.ejecuta("UPDATE tblDp_Config SET Dp_CEDIS=0 WHERE (Dp_CEDIS IS NULL);");
    m.ejecuta("UPDATE tblDp_Config SET Dp_NVE=0 WHERE (Dp_NVE IS NULL);");
    m.ejecuta("UPDATE tblDp_Config SET Dp_FAC=0 WHERE (Dp_FAC IS NULL);");
    m.ejecuta("UPDATE tblDp_Config SET CC_Activa=0 WHERE (CC_Activa IS NULL);");
    m.ejecuta("UPDATE tblDp_Config SET CC_Timer=30 WHERE (CC_Timer IS NULL) OR (CC_Timer=0);");
}

}  // namespace

bool ActualizaBaseProyecto(ContextoPaso& contexto, short EstructuraBaseDeDatos, const std::string& CadenaConexion,
                           short VerActual, short VerDestino, MotorBD TipoBD) {
    contexto.MuestraMensaje("Revisando estructura para versión " + TextoVersionTresDigitos(VerActual) + "...");
    platform::Connection cn;
    const Migracion m(cn, TipoBD, "Actualiza BD", contexto.RutaLog);
    if (EstructuraBaseDeDatos == kBDAdministrador) {
        // The index goes only when the pass that makes it again can run.
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        m.registra([&] { AbreConexionPaso(cn, CadenaConexion); });
        QuitaIndicePlantilla(m);
        m.registra([&] { cn.Close(); });
    }
    if (!PasaCatalogoProyecto(contexto, EstructuraBaseDeDatos, CadenaConexion, TipoBD)) return false;
    platform::silent([&] { AbreConexionPaso(cn, CadenaConexion); });
    switch (EstructuraBaseDeDatos) {
        case kBDConsultorio: PasesConsultorio(contexto, m, CadenaConexion, VerActual, VerDestino, TipoBD); break;
        case kBDAdministrador: PasesAdministrador(contexto, m, VerActual); break;
        case kBDDependencia: LlenaConfiguracionDependencia(m); break;
        default: break;
    }
    CierraConexionPaso(cn);
    contexto.MuestraMensaje("Estructura modificada a versión " + TextoVersionTresDigitos(VerDestino) + ".");
    return true;
}
