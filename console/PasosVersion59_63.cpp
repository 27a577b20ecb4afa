// The version steps 5.9.0 to 6.3. Each also runs over a database that already
// stands at its version; each closes its connection before its closing text.
#include "airtime/TiempoAire.h"
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "migrations/version5/modVersion59.h"
#include "migrations/version5/modVersion59x.h"
#include "migrations/version6_7/modVersion60.h"
#include "migrations/version6_7/modVersion61.h"
#include "migrations/version6_7/modVersion62.h"
#include "migrations/version6_7/modVersion63.h"
#include "platform/Connection.h"

namespace {

// The e-invoice XML folder 5.9.9 stores: the product folder followed by
// "\XmlCfdi". The migration makes it SQL text.
std::string CarpetaXml(ContextoPaso& contexto) { return contexto.RutaImagenes() + "\\XmlCfdi"; }

}  // namespace

bool Actualiza59(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.9.0");
    // The catalog pass runs only when the starting version is above 570; for example, 571 passes
    // and 570 skips. A false result returns before any connection opens, so no procedure runs and
    // no closing text is shown.
    if (VerActual > 570 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The structure procedure runs before the field update on the same connection, so the fields
    // are filled in the new structure.
    ModificarEstructura59(cn, TipoBD, contexto.RutaLog);
    ActualizaCamposVersion59(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.0");
    return true;
}

bool Actualiza593(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.9.3");
    // Same gate as 5.9.0 with a threshold of 590; a database at 590 or below goes straight to the
    // structure procedure.
    if (VerActual > 590 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // Takes no engine, so this step's statements are the same for every engine.
    ModificarEstructura593(cn, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.3");
    return true;
}

bool Actualiza595(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    (void)VerActual;
    (void)VerDestino;
    AnunciaPaso(contexto, "5.9.5");
    // Passes the catalog whatever the starting version; VerActual goes unused.
    if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura595(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.5");
    return true;
}

bool Actualiza596(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    (void)VerActual;
    (void)VerDestino;
    AnunciaPaso(contexto, "5.9.6");
    // Like 5.9.5, this step passes the catalog for every starting version.
    if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura596(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.6");
    return true;
}

bool Actualiza597(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.9.7");
    // From here on the gate uses >=, so a database that starts exactly at 596 passes the catalog,
    // while 595 does not.
    if (VerActual >= 596 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura597(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.7");
    return true;
}

bool Actualiza598(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    AnunciaPaso(contexto, "5.9.8");
    if (VerActual >= 597 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura598(cn, contexto.RutaLog);
    // The airtime refresh comes after the structure procedure, on the same connection, and takes
    // the catalog's version VerDestino.
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.8");
    return true;
}

bool Actualiza599(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    AnunciaPaso(contexto, "5.9.9");
    if (VerActual >= 598 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The XML folder is built from the product folder of the context each time the step runs.
    ModificarEstructura599(cn, CarpetaXml(contexto), TipoBD, contexto.RutaLog);
    // Same airtime refresh as 5.9.8, placed after the 5.9.9 structure procedure.
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.9.9");
    return true;
}

bool Actualiza60(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "6.0");
    if (VerActual >= 599 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura60(cn, TipoBD, contexto.RutaLog);
    // Runs after the 6.0 structure procedure and before the connection closes, on that same
    // session.
    EncriptaPasswordTA(cn);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "6.0");
    return true;
}

bool Actualiza61(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "6.1");
    if (VerActual >= 600 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura61(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "6.1");
    return true;
}

bool Actualiza62(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "6.2");
    // A database that starts at 610 or above passes the catalog before the 6.2 procedure.
    if (VerActual >= 610 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // Unlike the earlier steps, the 6.2 and 6.3 procedures also take the catalog's version
    // VerDestino.
    ModificarEstructura62(cn, TipoBD, VerDestino, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "6.2");
    return true;
}

bool Actualiza63(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "6.3");
    if (VerActual >= 620 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // Same shape as 6.2, gated at 620 and up.
    ModificarEstructura63(cn, TipoBD, VerDestino, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "6.3");
    return true;
}
