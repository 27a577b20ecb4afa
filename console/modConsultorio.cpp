/*
 * Runs the Consultorio Anexo passes. Each pass first brings the database through the kind-10
 * structure catalog, then opens a connection of its own, runs its statements through a Migracion,
 * and ends with an information box. TrasFalloDelCatalogo decides whether a failed catalog pass
 * still lets the statements run (the 5.0 pass) or ends the pass (the 9.1 and 9.92 passes). A lost
 * connection is rethrown to the caller, and any other catalog error becomes a warning box.
 */
#include "console/modConsultorio.h"

#include <functional>

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "platform/RunLog.h"

namespace {

using migraciones::Migracion;

// What a pass does when its catalog pass raises an error.
enum class TrasFalloDelCatalogo { Sigue, Termina };

// Holds references, not copies: the strings and the operator belong to the caller of the public
// pass, so a PaseAnexo must not outlive that call.
struct PaseAnexo {
    const std::string& CadenaConexion;
    MotorBD TipoBD;
    const std::string& NombreBD;
    platform::Operator& lblMensaje;
};

void AvisaFalloDelCatalogo(platform::Operator& pantalla) {
    pantalla.MsgBox("No es posible actualizar estructura de la Base de Datos de Consultorio Anexo",
                    platform::vbExclamation, "Actualización");
}

// The kind-10 catalog pass on an object of the pass's own. False when the
// pass must end: the error flag came back set, or the catalog pass failed and
// the pass ends after its box.
bool PasaCatalogoAnexo(const PaseAnexo& pase, TrasFalloDelCatalogo trasFallo) {
    // Access skips the catalog pass and counts as success, so on Access the statements go straight
    // to the connection.
    if (pase.TipoBD == MotorBD::Access) return true;
    bool bExisteError = false;
    try {
        clsBaseDatos objBaseDatos;
        // bExisteError is an out flag. When it comes back set, the pass ends with neither
        // statements nor closing box.
        objBaseDatos.CrearBaseDeDatos(pase.CadenaConexion, pase.TipoBD, pase.NombreBD, bExisteError, pase.lblMensaje,
                                      false, 10);
    } catch (const platform::Error& error) {
        // A lost connection leaves the pass nothing to work on, so it propagates out to the
        // caller.
        if (error.ConnectionLost()) throw;
        if (trasFallo == TrasFalloDelCatalogo::Termina) {
            // Termina resets the pointer here because returning false skips the reset in
            // CorrePaseAnexo.
            pase.lblMensaje.SetMousePointer(platform::vbDefault);
            AvisaFalloDelCatalogo(pase.lblMensaje);
            return false;
        }
        // Sigue warns and falls through. bExisteError stays false unless the catalog set it before
        // throwing, so the statements then still run.
        AvisaFalloDelCatalogo(pase.lblMensaje);
    }
    return !bExisteError;
}

// The frame every annex pass shares: catalog pass, its own connection, its
// statements, the closing box.
void CorrePaseAnexo(const PaseAnexo& pase, TrasFalloDelCatalogo trasFallo,
                    const std::function<void(platform::Connection&)>& sentencias) {
    if (!PasaCatalogoAnexo(pase, trasFallo)) return;
    platform::Connection cn;
    cn.Open(pase.CadenaConexion);
    // The statements run only when the connection reports it is open.
    if (cn.State() == platform::adStateOpen) sentencias(cn);
    // Close runs under silent, so a failure to close cannot stop the pointer reset and the box
    // that follow.
    platform::silent([&] { cn.Close(); });
    pase.lblMensaje.SetMousePointer(platform::vbDefault);
    pase.lblMensaje.MsgBox("La base de datos de Consultorio Anexo fue actualizada", platform::vbInformation,
                           "Actualizador");
}

platform::LoggingHandler ManejadorAnexo(const std::string& RutaLog, const std::string& procedimiento) {
    // The prefix names the procedure and the annex, so each pass's log lines can be told apart, as
    // in "Error en ModificarEstructura91... Consultorio Anexo: ".
    return platform::LoggingHandler(RutaLog, "Error en " + procedimiento + "... Consultorio Anexo: ");
}

}  // namespace

void ModificarEstructura50_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                              platform::Operator& lblMensaje) {
    CorrePaseAnexo({CadenaConexion, TipoBD, NombreBD, lblMensaje}, TrasFalloDelCatalogo::Sigue,
                   [&](platform::Connection& cn) {
                       // The silent Migracion drops each statement's failure, and the next
                       // statement still runs.
                       const Migracion m = Migracion::Silenciosa(cn, TipoBD);
                       m.llenaNulos("tblConfiguracionImpresion", "Ruta_Logo", "''");
                       m.llenaNulos("tblHistorialRecetas", "Folio_Pedido", "''");
                       m.llenaNulos("tblHistorialRecetas", "Folio_Venta", "''");
                       m.ejecuta("ALTER TABLE tblHistorialRecetas DROP COLUMN Folio_NV;");
                       m.cambiaAnchoTexto("tblPersonas", "Nombre", 100);
                       m.ejecuta("ALTER TABLE tblConfiguracionImpresion DROP COLUMN Ruta_Logo;");
                       m.ejecuta("UPDATE tblConceptosCA SET Imprimir_Concepto = 0 WHERE Imprimir_Concepto IS NULL;");
                       m.ejecuta("UPDATE tblMedicos SET Institucion = '' WHERE Institucion IS NULL;");
                       m.ejecuta("UPDATE tblMedicos SET Especialidad = '' WHERE Especialidad IS NULL;");
                       m.ejecuta("UPDATE tblConfiguracionImpresion SET Especialidad = 0 WHERE Especialidad IS NULL;");
                       m.ejecuta("UPDATE tblConfiguracionImpresion SET Institucion = 0 WHERE Institucion IS NULL;");
                       m.ejecuta(
                           "UPDATE tblConfiguracionImpresion SET Logo_Facultad = 0 WHERE Logo_Facultad IS NULL;");
                       m.ejecuta(
                           "UPDATE tblConfiguracionImpresion SET Codigo_Producto = 0 WHERE Codigo_Producto IS NULL;");
                       m.ejecuta(
                           "UPDATE tblConfiguracionImpresion SET Precio_Receta = 0 WHERE Precio_Receta IS NULL;");
                       m.ejecuta("UPDATE tblConsultorios SET Direccion = '' WHERE Direccion IS NULL;");
                       m.ejecuta("UPDATE tblConsultorios SET Pedido = '' WHERE Pedido IS NULL;");
                   });
}

void ModificarEstructura91_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog) {
    CorrePaseAnexo({CadenaConexion, TipoBD, NombreBD, lblMensaje}, TrasFalloDelCatalogo::Termina,
                   [&](platform::Connection& cn) {
                       // This Migracion writes failures to RutaLog under the ModificarEstructura91
                       // prefix.
                       const Migracion m(cn, TipoBD, ManejadorAnexo(RutaLog, "ModificarEstructura91"));
                       m.cambiaAnchoTexto("tblConceptosCA", "Desc_Concepto", 30);
                       // Id_Serial is numeric, so its fill value 0 goes unquoted, unlike the ''
                       // used for text columns.
                       m.llenaNulos("tblConsultorios", "Id_Serial", "0");
                   });
}

void ModificarEstructura992_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                               platform::Operator& lblMensaje, const std::string& RutaLog) {
    CorrePaseAnexo({CadenaConexion, TipoBD, NombreBD, lblMensaje}, TrasFalloDelCatalogo::Termina,
                   [&](platform::Connection& cn) {
                       const Migracion m(cn, TipoBD, ManejadorAnexo(RutaLog, "ModificarEstructura992"));
                       // The 9.92 pass fills only the NULLs of Ingred_Activo with 0. A failed
                       // catalog pass ends it, as in the 9.1 pass.
                       m.llenaNulos("tblConfiguracionImpresion", "Ingred_Activo", "0");
                   });
}
