/*
 * Carries out the parts every version step shares: progress texts before and after, the main
 * database's catalog pass or the check for it, the kept reason when a pass cannot run, a quiet
 * close, and the airtime refresh. Both catalog helpers use the context's one clsBaseDatos and turn
 * its state into MotivoParo through AnotaMotivoParo.
 */
#include "console/FormaPaso.h"

#include "airtime/TiempoAire.h"
#include "console/CadenaConexion.h"
#include "database/clsBaseDatos.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"

void AnunciaPaso(ContextoPaso& contexto, const std::string& version) {
    contexto.MuestraMensaje("Revisando estructura para versión " + version + "...");
}

bool PasaCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, MotorBD TipoBD) {
    bool bExisteError = false;
    clsBaseDatos& baseDatos = contexto.objBaseDatos();
    // The log path is set before each pass, so the pass writes to the run's log.
    baseDatos.RutaLog(contexto.RutaLog);
    baseDatos.CrearBaseDeDatos(CadenaConexion, TipoBD, contexto.NombreBD, bExisteError, contexto.Operador,
                               contexto.bRegistrosDefault, 0);
    if (!bExisteError) return true;
    // The reason comes from the state the object recorded for its last step.
    AnotaMotivoParo(contexto, baseDatos.EstadoUltimoPaso(), CadenaConexion);
    return false;
}

bool PuedePasarCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, MotorBD TipoBD) {
    clsBaseDatos::EstadoPaso estado =
        contexto.objBaseDatos().CompruebaPaso(CadenaConexion, TipoBD, contexto.NombreBD, contexto.Operador);
    if (estado == clsBaseDatos::EstadoPaso::Listo) return true;
    AnotaMotivoParo(contexto, estado, CadenaConexion);
    return false;
}

void AnotaMotivoParo(ContextoPaso& contexto, clsBaseDatos::EstadoPaso estado, const std::string& CadenaConexion) {
    // NoExiste names the database and its server, and SinCatalogo names the structure file; any
    // other state gets the generic text about opening the database.
    if (estado == clsBaseDatos::EstadoPaso::NoExiste) {
        contexto.MotivoParo = "La base de datos \"" + contexto.NombreBD + "\" no está en el servidor " +
                              DescribeOrigen(CadenaConexion) + ".";
    } else if (estado == clsBaseDatos::EstadoPaso::SinCatalogo) {
        contexto.MotivoParo = "No fue posible abrir el archivo de estructura EstBDs.mdb.";
    } else {
        contexto.MotivoParo = "No fue posible abrir la base de datos " + DescribeOrigen(CadenaConexion) + ".";
    }
}

void CierraConexionPaso(platform::Connection& cn) {
    // Errors from Close are swallowed, so a failed close never stops a step.
    platform::silent([&] { cn.Close(); });
}

void ConcluyePaso(ContextoPaso& contexto, const std::string& version) {
    contexto.MuestraMensaje("Estructura modificada a versión " + version);
}

void VerificaTiempoAire(ContextoPaso& contexto, platform::Connection& cn, MotorBD TipoBD, short VerDestino) {
    contexto.MuestraMensaje("Verificando tiempo aire...");
    // The refresh takes the product folder from the context's text box; its errors propagate, so
    // the completion text appears only after it succeeds.
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    contexto.MuestraMensaje("Verificación de tiempo aire completada");
}
