// The version steps 5.3 to 5.8.
#include <functional>

#include "airtime/TiempoAire.h"
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "migrations/version5/modVersion53.h"
#include "migrations/version5/modVersion54.h"
#include "migrations/version5/modVersion55.h"
#include "migrations/version5/modVersion56.h"
#include "migrations/version5/modVersion57.h"
#include "migrations/version5/modVersion58.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"

namespace {

// The structure procedure of 5.3 and 5.4 runs on a connection of its own on
// the structure the database had, before the catalog pass (once the step knows
// the pass can run); whatever escapes it ends only that procedure (its version
// row is then not written).
void CorreEstructuraPrimero(const std::string& CadenaConexion,
                            const std::function<void(platform::Connection&)>& estructura) {
    // Whatever the procedure throws is swallowed here, so the step still goes on to its catalog
    // pass and field update.
    platform::silent([&] {
        platform::Connection cn;
        AbreConexionPaso(cn, CadenaConexion);
        // Runs on a connection opened just for it, which is closed before the catalog pass opens
        // its own.
        estructura(cn);
        CierraConexionPaso(cn);
    });
}

}  // namespace

bool Actualiza53(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.3");
    // Computed once, because the same test gates both the check before the structure procedure and
    // the pass after it.
    const bool pasa = VerActual > 510;
    // The check comes first, so that a pass that cannot run ends the step before the structure is
    // touched.
    if (pasa && !PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    CorreEstructuraPrimero(CadenaConexion,
                           [&](platform::Connection& cn) { ModificarEstructura53(cn, TipoBD, contexto.RutaLog); });
    // The pass runs after the structure procedure, so it finds the structure that procedure left.
    if (pasa && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ActualizaCamposVersion53(cn, contexto.RutaImagenes(), TipoBD, contexto.Operador, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.3");
    return true;
}

bool Actualiza54(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerActual;
    (void)VerDestino;
    AnunciaPaso(contexto, "5.4");
    // 5.4 checks and passes the catalog whatever the starting version.
    if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    CorreEstructuraPrimero(CadenaConexion,
                           [&](platform::Connection& cn) { ModificarEstructura54(cn, TipoBD, contexto.RutaLog); });
    if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ActualizaCamposVersion54(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.4");
    return true;
}

bool Actualiza55(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.5");
    // Starts above 530 pass the catalog; structure and fields then share one connection.
    if (VerActual > 530 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura55(cn, TipoBD, contexto.RutaLog);
    ActualizaCamposVersion55(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.5");
    return true;
}

bool Actualiza56(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.6");
    if (VerActual > 540 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura56(cn, TipoBD, contexto.RutaLog);
    // The only step in this group that hands the context's CodigoRegimen to its field update.
    ActualizaCamposVersion56(cn, TipoBD, contexto.CodigoRegimen(), contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.6");
    return true;
}

bool Actualiza57(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.7");
    if (VerActual > 550 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The field update runs before the credential copy, on the same connection.
    ActualizaCamposVersion57(cn, TipoBD, contexto.RutaLog);
    // Every cash register's second airtime credentials become its first ones.
    platform::untrapped(cn, "UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO;");
    // These updates are untrapped, so an error in them rises out of the step and reaches the
    // dispatcher.
    platform::untrapped(cn, "UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD;");
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.7");
    return true;
}

bool Actualiza58(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "5.8");
    if (VerActual > 560 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ActualizaCamposVersion58(cn, TipoBD, contexto.RutaLog);
    // The airtime refresh comes after the 5.8 fields and takes the catalog's version VerDestino.
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.8");
    return true;
}
