// The version steps 8.6 to 9.5.2. Each leaves its connection open until it
// returns; the connection closes when it goes.
#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "console/modAdministrador.h"
#include "database/modPrincipal.h"
#include "migrations/version8/modVersion86.h"
#include "migrations/version8/modVersion87.h"
#include "migrations/version8/modVersion88.h"
#include "migrations/version8/modVersion89.h"
#include "migrations/version9/modVersion90.h"
#include "migrations/version9/modVersion91.h"
#include "migrations/version9/modVersion92.h"
#include "migrations/version9/modVersion93.h"
#include "migrations/version9/modVersion94.h"
#include "migrations/version9/modVersion95.h"
#include "platform/Connection.h"
#include "platform/Operator.h"

namespace {

// A step whose procedures take (cn, TipoBD, VerActual, VerDestino) and that
// refreshes the airtime catalogue when the run starts at or above a version.
using Procedimiento = void (*)(platform::Connection&, MotorBD, short, short, const std::string&);

// A Paso describes one uniform step for CorrePaso to run: its caption, a test on VerActual that
// chooses the catalog pass, the structure procedure, and the lowest VerActual that gets
// VerificaTiempoAire.
struct Paso {
    const char* version;  // as the step shows it
    // This test is called with VerActual, and true means the catalog pass runs before the
    // structure change.
    bool (*pasaCatalogo)(short F);
    Procedimiento procedimiento;
    short tiempoAireDesde;  // 0: no airtime refresh
};

// The order matches the hand-written steps: caption, optional catalog pass, open, procedure,
// optional airtime check, closing caption. A failed pass returns false before any connection
// opens, and cn stays open until the function returns.
bool CorrePaso(const Paso& paso, ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual,
               short VerDestino, MotorBD TipoBD) {
    AnunciaPaso(contexto, paso.version);
    if (paso.pasaCatalogo(VerActual) && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    paso.procedimiento(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    // Example for 8.7 (window 860 to 869, check from 860): a database at 865 gets both the pass
    // and the check, one at 875 gets only the check, and one at 850 gets neither.
    if (paso.tiempoAireDesde != 0 && VerActual >= paso.tiempoAireDesde) {
        VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    }
    ConcluyePaso(contexto, paso.version);
    return true;
}

}  // namespace

bool Actualiza86(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.6");
    // Both bounds are strict here, so 840 and 860 skip the pass and 841 through 859 take it.
    if (VerActual > 840 && VerActual < 860 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura86(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 850) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "8.6");
    // This runs after the closing caption, only when the target is exactly 863, on the connection
    // that is still open.
    if (VerDestino == 863) ModificarEstructura863(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    return true;
}

bool Actualiza87(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    const Paso paso{"8.7", [](short F) { return F >= 860 && F < 870; }, ModificarEstructura87, 860};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza88(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    const Paso paso{"8.8", [](short F) { return F >= 870 && F < 880; }, ModificarEstructura88, 870};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza89(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "8.9");
    // Unlike 8.6, this window includes its lower bound, so 880 through 889 take the pass.
    if (VerActual >= 880 && VerActual < 890 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The step never has the barcode settings read.
    ModificarEstructura89(cn, TipoBD, VerActual, VerDestino, false, "", contexto.RutaLog);
    // The 8.9.4 procedure always follows the 8.9 one within this step, whatever the target.
    ModificarEstructura894(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 880) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    // The AC-specific changes run after the airtime check, and only when the AC users table
    // exists.
    if (ExisteTablaACUsuarios(cn, TipoBD)) ModificarEstructura89_AC(cn, TipoBD, VerActual, contexto.RutaLog);
    ConcluyePaso(contexto, "8.9");
    return true;
}

bool Actualiza90(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.0");
    // The flag is set before the pass, so this step's own pass already adds the default records.
    // Starts outside 890 to 899 leave the flag as it was.
    if (VerActual >= 890 && VerActual < 900) {
        // From here to the end of the run every catalog pass adds the default records.
        contexto.bRegistrosDefault = true;
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura90(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerActual >= 890) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "9.0");
    return true;
}

bool Actualiza91(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.1");
    if (VerActual >= 900 && VerActual < 910 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    // The caption is saved because ModificarEstructura91 receives the operator, and whatever that
    // call leaves showing is replaced by the saved caption afterwards.
    const std::string mensaje = contexto.Operador.Progress();
    ModificarEstructura91(cn, TipoBD, VerActual, VerDestino, contexto.Operador, contexto.RutaLog);
    contexto.Operador.SetProgress(mensaje);
    if (VerActual >= 900) VerificaTiempoAire(contexto, cn, TipoBD, VerDestino);
    ConcluyePaso(contexto, "9.1");
    // A run from below 9.1 ends with the reminder to set the purchases' tax codes.
    if (VerActual < 910) contexto.bAvisoImpuestos = true;
    return true;
}

bool Actualiza92(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    // From 9.2 on, the windows include both ends, so neighbouring windows share a version. For
    // example, a start at 920 gets the pass in 9.2 and again in 9.3.
    const Paso paso{"9.2", [](short F) { return F >= 910 && F <= 920; }, ModificarEstructura92, 910};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza93(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    const Paso paso{"9.3", [](short F) { return F >= 920 && F <= 930; }, ModificarEstructura93, 920};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza94(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    const Paso paso{"9.4", [](short F) { return F >= 930 && F <= 940; }, ModificarEstructura94, 930};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza95(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    const Paso paso{"9.5", [](short F) { return F >= 940 && F <= 950; }, ModificarEstructura95, 940};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza951(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    // Zero in the last field means 9.5.1 and 9.5.2 never call VerificaTiempoAire. A start at 951
    // falls in both of their windows.
    const Paso paso{"9.5.1", [](short F) { return F >= 950 && F <= 951; }, ModificarEstructura951, 0};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}

bool Actualiza952(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    const Paso paso{"9.5.2", [](short F) { return F >= 951 && F <= 952; }, ModificarEstructura952, 0};
    return CorrePaso(paso, contexto, CadenaConexion, VerActual, VerDestino, TipoBD);
}
