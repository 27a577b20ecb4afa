// The version steps 5.0 to 5.2.
#include <optional>
#include <string>
#include <vector>

#include "airtime/TiempoAire.h"
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "migrations/version5/modVersion50.h"
#include "migrations/version5/modVersion51.h"
#include "migrations/version5/modVersion52.h"
#include "platform/Connection.h"

namespace {

// After the airtime refresh the 5.0 step widens the names again and fills the
// cash registers' airtime credentials, under a handler of its own.
void AmpliaNombresYLlenaCajas(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const migraciones::Migracion m(cn, TipoBD, "Actualiza50", RutaLog);
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 100);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 100);
    m.llenaNulos("tblCajas", "TA_USUARIO", "''");
    m.llenaNulos("tblCajas", "TA_PASSWORD", "''");
    m.llenaNulos("tblCajas", "TA_EQUIPO", "''");
}

// Before the catalog pass: the setting columns the general parameters lack
// are added holding the company's values (the pass would add them holding its
// own default, which a later run could not tell from a value of the row).
void AgregaAjustesAntesDelCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual,
                                   MotorBD TipoBD) {
    const std::optional<DefinicionesCatalogo> definiciones =
        contexto.objBaseDatos().DefinicionesColumnas("tblParametrosGenerales", TipoBD);
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    AgregaAjustesConValorDeEmpresa(cn, TipoBD, VerActual, contexto.RutaLog, definiciones);
    CierraConexionPaso(cn);
}

}  // namespace

bool Actualiza50(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "5.0");
    if (VerActual > 450) {
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        AgregaAjustesAntesDelCatalogo(contexto, CadenaConexion, VerActual, TipoBD);
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura50(cn, TipoBD, VerActual, contexto.RutaLog);
    ActualizaTiempoAire(cn, contexto.RutaImagenes(), TipoBD, VerDestino);
    AmpliaNombresYLlenaCajas(cn, TipoBD, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.0");
    return true;
}

bool Actualiza51(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.1");
    if (VerActual > 460 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    platform::silent(cn, "ALTER TABLE tblParametrosGenerales DROP COLUMN TA_SALDO;");
    ActualizaCamposVersion51(cn, contexto.RutaImagenes(), TipoBD, contexto.Operador, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.1");
    return true;
}

bool Actualiza52(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    (void)VerDestino;
    AnunciaPaso(contexto, "5.2");
    const bool pasa = VerActual > 500;
    if (pasa && !PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    // The structure procedure runs on the structure the database had; whatever
    // escapes it ends only that procedure (its version row is then not written).
    platform::silent([&] {
        platform::Connection estructura;
        AbreConexionPaso(estructura, CadenaConexion);
        ModificarEstructura52(estructura, TipoBD, contexto.RutaLog);
        CierraConexionPaso(estructura);
    });
    if (pasa && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ActualizaCamposVersion52(cn, contexto.RutaImagenes(), TipoBD, contexto.Operador, contexto.RutaLog);
    CierraConexionPaso(cn);
    ConcluyePaso(contexto, "5.2");
    return true;
}
