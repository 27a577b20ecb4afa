#include "console/InicioCorrida.h"

#include <algorithm>
#include <optional>

#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "database/modPrincipal.h"
#include "migrations/Migracion.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"
#include "platform/Variant.h"

namespace {

const char* const kTabla = "tblActualizacionEnCurso";

// The kept version; nothing when the table holds no row (a run stopped
// between making the table and writing its row had run no step).
std::optional<short> LeeGuardada(platform::Connection& cn) {
    const std::optional<platform::Variant> valor =
        platform::untrappedFirstValue(cn, "SELECT VER_INICIAL FROM tblActualizacionEnCurso;", "VER_INICIAL");
    if (!valor || platform::isNull(*valor)) return std::nullopt;
    return platform::CInt(*valor);
}

}  // namespace

short TomaVersionInicial(const std::string& CadenaConexion, MotorBD TipoBD, short F) {
    // An Access file has no table listing to find the kept version in.
    if (TipoBD == MotorBD::Access) return F;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    if (ExisteTabla(cn, TipoBD, kTabla)) {
        if (const std::optional<short> guardada = LeeGuardada(cn)) {
            CierraConexionPaso(cn);
            return std::min(*guardada, F);
        }
    } else {
        platform::untrapped(cn, "CREATE TABLE tblActualizacionEnCurso (VER_INICIAL SMALLINT NOT NULL);");
    }
    platform::untrapped(cn, "INSERT INTO tblActualizacionEnCurso (VER_INICIAL) VALUES (" + std::to_string(F) + ");");
    CierraConexionPaso(cn);
    return F;
}

void SueltaVersionInicial(const std::string& CadenaConexion, MotorBD TipoBD) {
    if (TipoBD == MotorBD::Access) return;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    platform::untrapped(cn, migraciones::BorraTablaSql(TipoBD, kTabla));
    CierraConexionPaso(cn);
}
