#include "console/FormaPaso.h"

#include "airtime/TiempoAire.h"
#include "database/clsBaseDatos.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"

void AnunciaPaso(ContextoPaso& contexto, const std::string& version) {
    contexto.MuestraMensaje("Revisando estructura para versión " + version + "...");
}

bool PasaCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, short TipoBD) {
    if (TipoBD < 2 || TipoBD > 4) return true;
    bool bExisteError = false;
    contexto.objBaseDatos().RutaLog(contexto.RutaLog);
    contexto.objBaseDatos().CrearBaseDeDatos(CadenaConexion, TipoBD, contexto.NombreBD, bExisteError,
                                             contexto.Operador, contexto.bRegistrosDefault, 0);
    return !bExisteError;
}

void CierraConexionPaso(platform::Connection& cn) {
    platform::silent([&] { cn.Close(); });
}

void ConcluyePaso(ContextoPaso& contexto, const std::string& version) {
    contexto.MuestraMensaje("Estructura modificada a versión " + version);
}

void VerificaTiempoAire(ContextoPaso& contexto, platform::Connection& cn, short TipoBD, short VerDestino) {
    contexto.MuestraMensaje("Verificando tiempo aire...");
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    contexto.MuestraMensaje("Verificación de tiempo aire completada");
}
