// The version steps 9.6 to 9.9.3.
#include <string>
#include <vector>

#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "migrations/Migracion.h"
#include "migrations/version9/modVersion96.h"
#include "migrations/version9/modVersion97.h"
#include "migrations/version9/modVersion98.h"
#include "migrations/version9/modVersion99.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "platform/RunLog.h"

namespace {

// "... DROP COLUMN IF EXISTS NUM_SEG;" on SQL Server, the plain form elsewhere.
std::string BorraColumnaSegmento(MotorBD TipoBD) {
    return "ALTER TABLE tblDatosxOperacion DROP COLUMN" + std::string(TipoBD == MotorBD::SqlServer ? " IF EXISTS " : " ") + "NUM_SEG;";
}

// The clean-up statements a step sends before its catalog pass (once it knows
// the pass can run), on its own opening of the connection, every failure
// ignored (what they remove may be gone already).
void Limpia(const std::string& CadenaConexion, const std::vector<std::string>& sentencias) {
    platform::Connection cn;
    // A connection that will not open ends the cleanup with nothing sent.
    if (!platform::silent([&] { AbreConexionPaso(cn, CadenaConexion); })) return;
    // Each statement is silenced on its own, so one that fails does not stop the later ones.
    for (const std::string& sql : sentencias) platform::silent(cn, sql);
    CierraConexionPaso(cn);
}

// This renames the option only in the template row at menu order 13.
const char* const kRenombraPlantillaPolizas =
    "UPDATE tblPlantillaMenus SET NOMBRE_OPCION='mnuProEnviarPol',TITULO_OPCION='Enviar pólizas' WHERE "
    "NOMBRE_OPCION='mnuProGenJson' AND ORDEN_MENU=13;";
// This renames every tblMenusPol row with the old option name, whatever its order.
const char* const kRenombraMenusPolizas =
    "UPDATE tblMenusPol SET NOMBRE_OPCION='mnuProEnviarPol' WHERE NOMBRE_OPCION='mnuProGenJson';";

// Limpia sends the list in this order. Example: VerActual 991 with both chkPolizas and chkRegDef
// set gives 8 statements, from the tblCatRubros delete to the tblFolios delete. At 992 the folios
// delete is left out, giving 7.
std::vector<std::string> Limpieza992(const ContextoPaso& contexto, short VerActual, MotorBD TipoBD) {
    std::vector<std::string> sentencias;
    if (contexto.chkPolizas.Value) sentencias.push_back("DELETE FROM tblCatRubros;");
    sentencias.insert(sentencias.end(),
                      {"DELETE FROM tblDatosxOperacion;", BorraColumnaSegmento(TipoBD),
                       "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", migraciones::BorraTablaSql(TipoBD, "tblDefSegmentos"),
                       kRenombraPlantillaPolizas, kRenombraMenusPolizas});
    if (VerActual < 992 && contexto.chkRegDef.Value) sentencias.push_back("DELETE FROM tblFolios;");
    return sentencias;
}

// Example: VerActual 990 with both boxes set gives 13 statements: the rubros rows deleted, that
// table dropped, seven shared ones, the folios deleted, and three index drops. At 993 with neither
// box set, the list has 10.
std::vector<std::string> Limpieza993(const ContextoPaso& contexto, short VerActual, MotorBD TipoBD) {
    std::vector<std::string> sentencias;
    if (contexto.chkPolizas.Value) sentencias.push_back("DELETE FROM tblCatRubros;");
    if (VerActual < 993) sentencias.push_back(migraciones::BorraTablaSql(TipoBD, "tblCatRubros"));
    sentencias.insert(sentencias.end(),
                      {"DELETE FROM tblDatosxOperacion;", BorraColumnaSegmento(TipoBD),
                       "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", migraciones::BorraTablaSql(TipoBD, "tblDefSegmentos"),
                       kRenombraPlantillaPolizas, kRenombraMenusPolizas,
                       "UPDATE tblCatOperaciones SET ACTIVA=0 WHERE ACTIVA IS NULL;"});
    if (VerActual < 993 && contexto.chkRegDef.Value) sentencias.push_back("DELETE FROM tblFolios;");
    // The index drops come last. When the table was dropped earlier in the same list, they fail
    // and Limpia ignores them.
    sentencias.insert(sentencias.end(),
                      {"DROP INDEX idxCOD_RUBRO ON tblCatRubros;", "DROP INDEX idxCODRUBRO ON tblCatRubros;",
                       "DROP INDEX idxRUBRO_CUENTA ON tblCatRubros;"});
    return sentencias;
}

// Both ends are inclusive. For example, Entre(960, 952, 960) is true, so a start at 960 takes the
// pass in both 9.6 and 9.7.
bool Entre(short VerActual, short desde, short hasta) { return VerActual >= desde && VerActual <= hasta; }

// The closing captions of the 9.7 step, with the withholdings and the
// general-public article of a run that crosses 9.7.2; one repaint after the last.
void ConcluyePaso97(ContextoPaso& contexto, platform::Connection& cn, short VerActual, short VerDestino, MotorBD TipoBD) {
    platform::Operator& lblMensaje = contexto.Operador;
    // Captions follow the target: 970 or below shows 9.7, exactly 971 shows 9.7.1, and above 971
    // goes to the 9.7.2 branch.
    if (VerDestino <= 970) {
        lblMensaje.SetProgress("Estructura modificada a versión 9.7");
    } else if (VerDestino == 971) {
        lblMensaje.SetProgress("Estructura modificada a versión 9.7.1");
    } else {
        // The retention calculation and the general-public article run only for starts below 972.
        // A start at 973 heading for 975 sees only the 9.7.5 caption.
        if (VerActual < 972) {
            lblMensaje.SetProgress("Estructura modificada a versión 9.7.2");
            lblMensaje.SetProgress("Calculando retenciones");
            CalcularRetencionesNotas(cn, TipoBD, contexto.RutaLog);
            lblMensaje.SetProgress("Agregando registro reservado para factura global a público general");
            AgregarArticuloVentaGlobal(cn, TipoBD, VerDestino);
            lblMensaje.SetProgress("Estructura modificada a versión 9.7.2");
        }
        if (VerDestino > 972) lblMensaje.SetProgress("Estructura modificada a versión 9.7.5");
    }
    // The window is refreshed once, after the last caption of whichever branch ran.
    lblMensaje.Refresh();
}

}  // namespace

bool Actualiza96(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.6");
    if (Entre(VerActual, 952, 960) && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura96(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    ConcluyePaso(contexto, "9.6");
    return true;
}

bool Actualiza97(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.7");
    if (Entre(VerActual, 960, 975) && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ActualizaCamposVersion97(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    // The field updates build up by target. Toward 972, the 9.7, 9.7.1 and 9.7.2 updates run, and
    // 97x runs only above 972.
    if (VerDestino > 970) ActualizaCamposVersion971(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerDestino > 971) ActualizaCamposVersion972(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    if (VerDestino > 972) ActualizaCamposVersion97x(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    // This step closes through ConcluyePaso97 rather than ConcluyePaso and passes it cn, which is
    // still open for the calculations there.
    ConcluyePaso97(contexto, cn, VerActual, VerDestino, TipoBD);
    return true;
}

bool Actualiza98(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.8");
    if (Entre(VerActual, 970, 980)) {
        // The catalog pass creates the headings table again as the catalog describes it.
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        // Limpia ignores a failed drop, so a table that is already missing does not stop the pass
        // that follows.
        Limpia(CadenaConexion, {"DROP TABLE tblCatRubros;"});
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura98(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    ConcluyePaso(contexto, "9.8");
    return true;
}

bool Actualiza983(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.8.3");
    // The window is 980 to 983 inclusive, and 983 also falls in 9.9.0's window.
    if (Entre(VerActual, 980, 983) && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura983(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    ConcluyePaso(contexto, "9.8.3");
    return true;
}

bool Actualiza99(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                 MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.9.0");
    if (Entre(VerActual, 983, 990)) {
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        // Here the column drop is the plain form on every engine, unlike the SQL Server IF EXISTS
        // form that BorraColumnaSegmento gives 9.9.2 and 9.9.3. A failure is ignored either way.
        Limpia(CadenaConexion,
               {"DELETE FROM tblDatosxOperacion;", "ALTER TABLE tblDatosxOperacion DROP COLUMN NUM_SEG;",
                "DELETE FROM tblCatOperaciones WHERE COD_OPER<=36;", migraciones::BorraTablaSql(TipoBD, "tblDefSegmentos")});
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura99(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    ConcluyePaso(contexto, "9.9.0");
    return true;
}

bool Actualiza992(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.9.2");
    // This window (990 to 992) overlaps 9.9.3's (990 to 993), so a start at 991 runs the cleanup
    // and catalog pass in both steps.
    if (Entre(VerActual, 990, 992)) {
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        Limpia(CadenaConexion, Limpieza992(contexto, VerActual, TipoBD));
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura992(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    // The 9.9.1 and 9.9.2 menu options are added after the structure change, on the same
    // connection, each time this step runs.
    AgregarOpcionMenu991(cn, TipoBD, contexto.RutaLog);
    AgregarOpcionesMenu992(cn, TipoBD, contexto.RutaLog);
    ConcluyePaso(contexto, "9.9.2");
    return true;
}

bool Actualiza993(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual, short VerDestino,
                  MotorBD TipoBD) {
    AnunciaPaso(contexto, "9.9.3");
    if (Entre(VerActual, 990, 993)) {
        if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
        Limpia(CadenaConexion, Limpieza993(contexto, VerActual, TipoBD));
        if (!PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
    }
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    ModificarEstructura993(cn, TipoBD, VerActual, VerDestino, contexto.RutaLog);
    ConcluyePaso(contexto, "9.9.3");
    return true;
}
