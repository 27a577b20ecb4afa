// The version steps 7.0 to 8.5. From 7.0 on a step leaves its connection open
// until it returns; the connection closes when it goes.
#include "airtime/TiempoAire.h"
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "migrations/version6_7/modVersion64_70.h"
#include "migrations/version6_7/modVersion71.h"
#include "migrations/version6_7/modVersion72.h"
#include "migrations/version6_7/modVersion73.h"
#include "migrations/version6_7/modVersion74.h"
#include "migrations/version8/modVersion80.h"
#include "migrations/version8/modVersion82.h"
#include "migrations/version8/modVersion83.h"
#include "migrations/version8/modVersion84.h"
#include "migrations/version8/modVersion85.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"

namespace {

// Passes the context's image path to ActualizaTiempoAire. The steps up to 7.4 refresh airtime data
// through this helper, while 8.0 and later call VerificaTiempoAire instead.
void RefrescaTiempoAire(ContextoPaso& contexto, platform::Connection& cn, MotorBD TipoBD, short VerDestino) {
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
}

// A table that 8.0 retires, dropped on a connection of its own with every error ignored.
void RetiraBitacoraRemisiones(const std::string& CadenaConexion) {
    // The open, drop and close calls form one lambda under silent. A throw at any of them ends the
    // lambda at that point and is swallowed, so a missing table or a connection that will not open
    // leaves the step running on.
    platform::silent([&] {
        platform::Connection limpieza;
        AbreConexionPaso(limpieza, CadenaConexion);
        limpieza.Execute("DROP TABLE tblBitacoraRem;");
        CierraConexionPaso(limpieza);
    });
}

// The catalog pass over the companion tables of one kind (11 central
// administration, 12 branch) that the main database holds, with their default
// records, on MySQL and SQL Server only. What the pass reports is not looked at.
void PasaCatalogoAnexo(ContextoPaso& contexto, const std::string& CadenaConexion, MotorBD TipoBD,
                       std::uint8_t EstructuraBaseDeDatos) {
    // Access databases get no companion-table pass, and the step goes on without it.
    if (TipoBD == MotorBD::Access) return;
    bool bExisteError = false;
    // The shared clsBaseDatos is given the run's log path before each pass that uses it.
    contexto.objBaseDatos().RutaLog(contexto.RutaLog);
    contexto.objBaseDatos().CrearBaseDeDatos(CadenaConexion, TipoBD, contexto.NombreBD, bExisteError,
                                             contexto.Operador, true, EstructuraBaseDeDatos);
}

void CompletaTablasAnexas(ContextoPaso& contexto, platform::Connection& cn, const std::string& CadenaConexion,
                          MotorBD TipoBD) {
    // The two kinds are checked independently on the step's open connection, so a database with
    // both users tables gets both passes, AC first. The passes themselves receive only the
    // connection string, not cn.
    if (ExisteTablaACUsuarios(cn, TipoBD)) {
        contexto.MuestraMensaje("Revisando estructura para tablas AC...");
        PasaCatalogoAnexo(contexto, CadenaConexion, TipoBD, 11);
        contexto.MuestraMensaje("Completada modificación a tablas AC");
    }
    if (ExisteTablaDpUsuarios(cn, TipoBD)) {
        contexto.MuestraMensaje("Revisando estructura para tablas DP...");
        PasaCatalogoAnexo(contexto, CadenaConexion, TipoBD, 12);
        contexto.MuestraMensaje("Completada modificación a tablas DP");
    }
}

}  // namespace

bool Actualiza70(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "7.0");
    // A database at 630 or above gets the catalog pass before its structure changes, and a failed
    // pass returns false before any connection is opened. Example: VerActual 620 skips the pass
    // and goes straight to ModificarEstructura70.
    if (VerActual >= 630 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura70(cn, TipoBD, contexto.RutaLog);
    // The airtime refresh happens here only when the run's target is exactly 700.
    if (VerDestino == 700) RefrescaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "7.0");
    return true;
}

bool Actualiza72(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "7.2");
    // The threshold is strictly above 700, so a database at exactly 700 skips the pass.
    if (VerActual > 700 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura71(cn, TipoBD, contexto.RutaLog);
    // The 7.1 and 7.2 procedures both run in this step, on the same connection and in that order.
    ModificarEstructura72(cn, TipoBD, contexto.RutaLog);
    // The refresh runs only when the target is 710 or 720.
    if (VerDestino == 710 || VerDestino == 720) RefrescaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "7.2");
    return true;
}

bool Actualiza73(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "7.3");
    if (VerActual > 710 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The 7.1 and 7.2 procedures run again ahead of 7.3 on this step's connection. Only the 7.3
    // procedure receives VerActual.
    ModificarEstructura71(cn, TipoBD, contexto.RutaLog);
    ModificarEstructura72(cn, TipoBD, contexto.RutaLog);
    ModificarEstructura73(cn, TipoBD, VerActual, contexto.RutaLog);
    // Unlike 7.0 and 7.2, this refresh runs whatever the target.
    RefrescaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "7.3");
    return true;
}

bool Actualiza74(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "7.4");
    if (VerActual > 720 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura74(cn, TipoBD, VerActual, contexto.RutaLog);
    // Example: a database at 725 gets the catalog pass (725 > 720) and the refresh with its two
    // captions. A database at 735 gets the pass but not the refresh.
    if (VerActual < 730) {
        contexto.MuestraMensaje("Verificando Empresas de tiempo aire...");
        RefrescaTiempoAire(contexto, cn, TipoBD, VerDestino);
        contexto.MuestraMensaje("Verificación de tiempo aire completada");
    }
    ConcluyePaso(contexto, "7.4");
    return true;
}

bool Actualiza80(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.0");
    // One condition guards both the feasibility check and the pass, so when the pass applies, the
    // drop between them happens only after PuedePasarCatalogo agrees.
    const bool pasa = VerActual > 730;
    if (pasa && !PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    // The drop does not depend on pasa. A database at 720 skips both catalog calls yet still gets
    // the drop, while one at 810 is checked and passed but gets no drop.
    if (VerActual < 800) RetiraBitacoraRemisiones(CadenaConexion);
    if (pasa && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura80(cn, TipoBD, VerDestino, contexto.RutaLog);
    // From 8.0 on, the airtime work is VerificaTiempoAire, and in this step only databases below
    // 740 get it.
    if (VerActual < 740) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    // The AC and DP companion tables are handled after the structure change, on the same open
    // connection.
    CompletaTablasAnexas(contexto, cn, CadenaConexion, TipoBD);
    ConcluyePaso(contexto, "8.0");
    return true;
}

bool Actualiza81(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.1");
    if (VerActual > 740 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura81(cn, TipoBD, VerActual, contexto.RutaLog);
    // The check's threshold trails the pass threshold. A database at 780 gets the 8.1 catalog pass
    // but not VerificaTiempoAire, and one at 800 gets both.
    if (VerActual >= 800) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.1");
    return true;
}

bool Actualiza82(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.2");
    if (VerActual > 800 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura82(cn, TipoBD, VerDestino, VerDestino, contexto.RutaLog);
    if (VerActual >= 810) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.2");
    return true;
}

bool Actualiza83(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.3");
    // The pass threshold is the same as 8.2's, so a database at 805 passes the catalog in both
    // steps.
    if (VerActual > 800 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura83(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 820) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.3");
    return true;
}

bool Actualiza84(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.4");
    if (VerActual > 810 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura84(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 830) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.4");
    return true;
}

bool Actualiza85(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.5");
    if (VerActual > 820 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura85(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 840) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.5");
    return true;
}
