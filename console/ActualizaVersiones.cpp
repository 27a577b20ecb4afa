#include "console/ActualizaVersiones.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/CodigoVersion.h"
#include "console/FormaPaso.h"
#include "console/InicioCorrida.h"
#include "console/PasosVersion.h"
#include "migrations/Migracion.h"
#include "migrations/ProgresoCorrida.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Operator.h"

namespace {

constexpr bool F_MENOR = false;   // F < LimiteF
constexpr bool F_HASTA = true;    // F <= LimiteF
constexpr int DESDE_F = kAPartirDeF;
constexpr int HASTA_T = kAPartirDeT;

const FilaPaso kFilas[] = {
    {500, "Actualiza50", "5.0", 500, F_HASTA, DESDE_F, Actualiza50},
    {510, "Actualiza51", "5.1", 510, F_MENOR, 500, Actualiza51},
    {520, "Actualiza52", "5.2", 520, F_MENOR, 510, Actualiza52},
    {530, "Actualiza53", "5.3", 530, F_MENOR, 520, Actualiza53},
    {540, "Actualiza54", "5.4", 540, F_MENOR, 530, Actualiza54},
    {550, "Actualiza55", "5.5", 550, F_MENOR, 540, Actualiza55},
    {560, "Actualiza56", "5.6", 560, F_MENOR, 550, Actualiza56},
    {570, "Actualiza57", "5.7", 570, F_MENOR, 560, Actualiza57},
    {580, "Actualiza58", "5.8", 580, F_MENOR, 570, Actualiza58},
    {590, "Actualiza59", "5.9.0", 590, F_HASTA, 580, Actualiza59},
    {593, "Actualiza593", "5.9.3", 593, F_HASTA, 590, Actualiza593},
    {595, "Actualiza595", "5.9.5", 595, F_HASTA, 593, Actualiza595},
    {596, "Actualiza596", "5.9.6", 596, F_HASTA, 595, Actualiza596},
    {597, "Actualiza597", "5.9.7", 597, F_HASTA, 596, Actualiza597},
    {598, "Actualiza598", "5.9.8", 598, F_HASTA, 597, Actualiza598},
    {599, "Actualiza599", "5.9.9", 599, F_HASTA, 598, Actualiza599},
    {605, "Actualiza60", "6.0", 605, F_HASTA, 599, Actualiza60},
    {610, "Actualiza61", "6.1", 610, F_HASTA, 605, Actualiza61},
    {620, "Actualiza62", "6.2", 620, F_HASTA, 610, Actualiza62},
    {630, "Actualiza63", "6.3", 630, F_HASTA, 620, Actualiza63},
    {700, "Actualiza70", "7.0", 700, F_HASTA, 630, Actualiza70},
    {720, "Actualiza72", "7.2", 720, F_HASTA, 700, Actualiza72},
    {730, "Actualiza73", "7.3", 730, F_HASTA, 720, Actualiza73},
    {740, "Actualiza74", "7.4", 740, F_HASTA, 730, Actualiza74},
    {800, "Actualiza80", "8.0", 800, F_HASTA, 740, Actualiza80},
    {810, "Actualiza81", "8.1", 810, F_HASTA, 800, Actualiza81},
    {820, "Actualiza82", "8.2", 820, F_HASTA, 810, Actualiza82},
    {830, "Actualiza83", "8.3", 830, F_HASTA, 820, Actualiza83},
    {840, "Actualiza84", "8.4", 840, F_HASTA, 830, Actualiza84},
    {850, "Actualiza85", "8.5", 850, F_HASTA, 840, Actualiza85},
    {860, "Actualiza86", "8.6", 860, F_HASTA, 850, Actualiza86},
    {870, "Actualiza87", "8.7", 870, F_HASTA, 860, Actualiza87},
    {880, "Actualiza88", "8.8", 880, F_HASTA, 870, Actualiza88},
    {890, "Actualiza89", "8.9", 890, F_HASTA, 880, Actualiza89},
    {900, "Actualiza90", "9.0", 900, F_HASTA, 890, Actualiza90},
    {910, "Actualiza91", "9.1", 910, F_HASTA, 900, Actualiza91},
    {920, "Actualiza92", "9.2", 920, F_HASTA, 910, Actualiza92},
    {930, "Actualiza93", "9.3", 930, F_HASTA, 920, Actualiza93},
    {940, "Actualiza94", "9.4", 940, F_HASTA, 930, Actualiza94},
    {950, "Actualiza95", "9.5", 950, F_HASTA, 940, Actualiza95},
    {951, "Actualiza951", "9.5.1", 951, F_HASTA, 950, Actualiza951},
    {952, "Actualiza952", "9.5.2", 952, F_HASTA, 951, Actualiza952},
    {960, "Actualiza96", "9.6", 960, F_HASTA, 952, Actualiza96},
    {970, "Actualiza97", "9.7", 975, F_HASTA, 960, Actualiza97},
    {980, "Actualiza98", "9.8", 980, F_HASTA, HASTA_T, Actualiza98},
    {983, "Actualiza983", "9.8.3", 983, F_HASTA, HASTA_T, Actualiza983},
    {990, "Actualiza99", "9.9.0", 990, F_HASTA, HASTA_T, Actualiza99},
    {992, "Actualiza992", "9.9.2", 992, F_HASTA, HASTA_T, Actualiza992},
    {993, "Actualiza993", "9.9.3", 993, F_HASTA, HASTA_T, Actualiza993},
};

// The box of an error that ended a step. A lost connection is named as such:
// the step wrote no version row, so running again goes on from the last
// version finished.
void MuestraErrorPaso(ContextoPaso& ventana, const platform::Error& error, const std::string& titulo) {
    const std::string texto =
        error.ConnectionLost()
            ? "Se perdió la conexión con el servidor de la base de datos.\r\n" + error.Description() +
                  "\r\nEjecute de nuevo la actualización: continuará desde la última versión terminada."
            : "Error " + std::to_string(error.Number()) + "\r\n" + error.Description();
    ventana.Operador.MsgBox(texto, platform::vbExclamation, titulo);
}

std::string TituloError(short T, long long aPartirDe, bool versionLeida) {
    std::string titulo = "Error al actualizar a v." + TextoVersionTresDigitos(T);
    if (!versionLeida) return titulo;
    return titulo + "  a partir de v." + TextoVersionTresDigitos(aPartirDe);
}

const char* NombreProyecto(short tipo) {
    switch (tipo) {
        case kBDAdministrador: return "BD Administrador";
        case kBDDependencia: return "BD Dependencia";
        case kBDConsultorio: return "BD Consultorio";
        default: return "BD Global";
    }
}

// The box of a dispatch that a step ended by returning False.
void AvisaParo(ContextoPaso& ventana, const std::string& donde) {
    std::string texto = "La actualización se detuvo " + donde + ".";
    if (!ventana.MotivoParo.empty()) texto += std::string("\r\n") + ventana.MotivoParo;
    ventana.Operador.MsgBox(texto, platform::vbExclamation, "Actualizador");
}

// Runs one version step and then writes the version row its procedures
// asked for, on a connection of its own: the row is the last thing the step
// writes, so a step that stops anywhere leaves the database at its previous
// version and the next run does it again. The step decides from `inicio`. A
// row that cannot be recorded raises, and the step fails with it. `junto` is
// sent with the row, in its transaction (alone when the step asked for none).
bool CorrePasoVersion(ContextoPaso& ventana, const FilaPaso& fila, const Dispatch& d, short inicio,
                      const std::string& junto) {
    migraciones::VersionDelPaso version;
    if (!fila.Paso(ventana, d.CadenaConexion, inicio, d.VerDestino, d.TipoBD)) return false;
    if (!version.pendiente() && junto.empty()) return true;
    platform::Connection cn;
    AbreConexionPaso(cn, d.CadenaConexion);
    version.escribe(cn, junto);
    CierraConexionPaso(cn);
    return true;
}

// What one dispatch runs and how it ended.
enum class Fin { Sigue, Detenida };

// Whether the run may go on writing: it still holds its database's lock.
bool SigueBloqueada(const Dispatch& d) { return !d.SigueBloqueada || d.SigueBloqueada(); }

Fin CorreProyecto(ContextoPaso& ventana, const TablaPasos& pasos, short tipo, const Dispatch& d,
                  const InicioCorrida& registro, bool& resultado) {
    if (!SigueBloqueada(d)) return Fin::Detenida;
    ventana.MotivoParo.clear();
    try {
        resultado = pasos.Proyecto(ventana, tipo, d.CadenaConexion, registro.InicioDe(tipo), d.VerDestino, d.TipoBD);
        if (resultado) registro.Termina(tipo);
    } catch (const platform::Error& error) {
        // The companion step has no trap of its own: it ends the run like a failing version step.
        MuestraErrorPaso(ventana, error, TituloError(d.VerDestino, d.VerActual, d.VersionLeida));
        return Fin::Detenida;
    }
    if (resultado) return Fin::Sigue;
    AvisaParo(ventana, std::string("en ") + NombreProyecto(tipo) + " antes de la versión " + TextoVersion(d.VerDestino));
    return Fin::Detenida;
}

// The rows whose run test holds on the version the database holds now; each
// step decides from the chain's kept start. The chain's record ends with its
// last version row, in that row's transaction: a run stopped between the two
// would leave the next run, at the target already, deciding from the old
// start. A chain with no step to run ends it on its own.
Fin CorreCadena(ContextoPaso& ventana, const TablaPasos& pasos, const Dispatch& d, const InicioCorrida& registro,
                bool& resultado) {
    const auto corre = [&](const FilaPaso& fila) { return fila.Corre(d.VerActual, d.VerDestino); };
    const auto ultima = std::find_if(pasos.Filas.rbegin(), pasos.Filas.rend(), corre);
    const std::string terminaCadena = registro.TerminaSql(kBDGlobal);
    if (ultima == pasos.Filas.rend()) {
        try {
            registro.Termina(kBDGlobal);
        } catch (const platform::Error& error) {
            MuestraErrorPaso(ventana, error, TituloError(d.VerDestino, d.VerActual, d.VersionLeida));
            return Fin::Detenida;
        }
        return Fin::Sigue;
    }
    for (const FilaPaso& fila : pasos.Filas) {
        if (!corre(fila)) continue;
        if (!SigueBloqueada(d)) return Fin::Detenida;
        ventana.MotivoParo.clear();
        try {
            resultado = CorrePasoVersion(ventana, fila, d, registro.InicioDe(kBDGlobal),
                                         &fila == &*ultima ? terminaCadena : std::string());
        } catch (const platform::Error& error) {
            MuestraErrorPaso(ventana, error, TituloErrorPaso(fila, d.VerActual, d.VerDestino, d.VersionLeida));
            return Fin::Detenida;
        }
        if (!resultado) {
            AvisaParo(ventana, std::string("antes de la versión ") + fila.Texto);
            return Fin::Detenida;
        }
    }
    return Fin::Sigue;
}

// A run that goes on with a job an earlier run stopped: what the chain's
// steps that the earlier run finished set for the rest of the job, from the
// version the job started at. The 9.0 step makes every later catalog pass add
// the default records for a job started at 8.9; the 9.1 step leaves the
// purchases reminder for one started below 9.1.
void RetomaAvisos(ContextoPaso& ventana, const Dispatch& d, short inicioTrabajo) {
    if (std::find(d.Tipos.begin(), d.Tipos.end(), kBDGlobal) == d.Tipos.end()) return;
    const auto hecho = [&](short version) { return d.VerDestino >= version && d.VerActual >= version; };
    if (inicioTrabajo >= 890 && inicioTrabajo < 900 && hecho(900)) ventana.bRegistrosDefault = true;
    if (inicioTrabajo < 910 && hecho(910)) ventana.bAvisoImpuestos = true;
}

// Keeps where the run stands (InicioCorrida.h): none for stand-in step tables.
InicioCorrida TomaRegistro(const TablaPasos& pasos, const Dispatch& d) {
    if (!pasos.GuardaInicio) return InicioCorrida::SinRegistro(d.VerActual);
    return InicioCorrida::Toma(d.CadenaConexion, d.TipoBD, d.VerActual, d.Tipos, d.ReclamaSesion);
}

}  // namespace

const TablaPasos& PasosActualizador() {
    static const TablaPasos pasos{kFilas, ActualizaBaseProyecto, true};
    return pasos;
}

std::string TituloErrorPaso(const FilaPaso& fila, short F, short T, bool versionLeida) {
    long long aPartirDe = fila.APartirDe == kAPartirDeF ? F : fila.APartirDe == kAPartirDeT ? T : fila.APartirDe;
    return TituloError(T, aPartirDe, versionLeida);
}

bool ActualizaVersiones(ContextoPaso& ventana, const TablaPasos& pasos, const Dispatch& d) {
    // The steps open the data source again and again: its sessions are kept
    // for the run and closed when it ends, however it ends.
    platform::KeptSessions sesiones;
    ventana.bRegistrosDefault = ventana.chkRegDef.Value;
    const std::string titulo = TituloError(d.VerDestino, d.VerActual, d.VersionLeida);
    std::optional<InicioCorrida> registro;
    try {
        registro.emplace(TomaRegistro(pasos, d));
    } catch (const platform::Error& error) {
        MuestraErrorPaso(ventana, error, titulo);
        return false;
    }
    // Blocks and sessions record themselves in the run's table: only where the run keeps one.
    std::optional<migraciones::ProgresoCorrida> progreso;
    std::optional<platform::ClaimedSessions> reclamadas;
    if (registro->Guarda()) {
        progreso.emplace(registro->Bloques());
        if (d.ReclamaSesion) reclamadas.emplace(d.CadenaConexion, d.ReclamaSesion);
    }
    RetomaAvisos(ventana, d, registro->InicioDelTrabajo());
    bool resultado = false;
    for (short tipo : d.Tipos) {
        const Fin fin = tipo == kBDGlobal ? CorreCadena(ventana, pasos, d, *registro, resultado)
                                  : CorreProyecto(ventana, pasos, tipo, d, *registro, resultado);
        if (fin == Fin::Detenida) return false;
    }
    if (!SigueBloqueada(d)) return false;
    try {
        registro->Concluye();
    } catch (const platform::Error& error) {
        MuestraErrorPaso(ventana, error, titulo);
        return false;
    }
    return resultado;
}
