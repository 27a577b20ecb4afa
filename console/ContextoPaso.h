#pragma once
// The main window as the version steps and the companion-database step see
// it: its progress label (through the operator), its database-access object,
// the flags the steps read and set, the database name and log path of the run,
// and the choices the steps read.
//
// The window is one (frmActIngreso derives from it) and a run gets its own:
// when the run starts the window copies its choices into the run's context
// (TomaOpciones), so that what the operator touches during the run changes
// nothing of it. A step's test can build a ContextoPaso of its own on a
// scripted operator and set what it needs.

#include <cstdint>
#include <memory>
#include <string>

#include "console/Controles.h"

class clsBaseDatos;

namespace platform {
class Operator;
}

class ContextoPaso {
public:
    explicit ContextoPaso(platform::Operator& operador);
    ~ContextoPaso();
    ContextoPaso(const ContextoPaso&) = delete;
    ContextoPaso& operator=(const ContextoPaso&) = delete;

    // lblMensaje, the window's repaint and yield, message boxes, the pointer.
    platform::Operator& Operador;

    // Sets the caption of lblMensaje and repaints the window.
    void MuestraMensaje(const std::string& texto);

    // The window's clsBaseDatos, created on first use.
    clsBaseDatos& objBaseDatos();
    void LiberaBaseDatos();

    // Add the catalog's default records in every catalog pass of the run.
    bool bRegistrosDefault = false;
    // Show the purchases tax-codes reminder at the end of the run.
    bool bAvisoImpuestos = false;
    // The database the run works on (the catalog pass looks for it on MySQL).
    std::string NombreBD;
    // The run's log file; every logging handler of the run appends to it.
    std::string RutaLog;
    // Why the last step that returned False stopped, in words for the
    // operator; empty when the step gave no reason.
    std::string MotivoParo;

    // Copies the choices of another context (the window's): the controls the
    // steps read, the database name and the log path.
    void TomaOpciones(const ContextoPaso& origen);

    // The choices the steps read, as controls.
    controles::TextBox txtRutaImagenes;   // the product folder
    controles::ComboBox cmbRegimen;       // the company's tax regime
    controles::CheckBox chkRegDef;        // "Agregar registros default"
    controles::CheckBox chkPolizas;       // "Inicializar registros de Rubros"

    std::string RutaImagenes() const { return txtRutaImagenes.Text; }
    // 1 "PERSONA MORAL", 2 "PERSONA FISICA", 3 "... CON ACTIVIDAD EMPRESARIAL"; 0 when none is selected.
    std::uint8_t CodigoRegimen() const { return static_cast<std::uint8_t>(cmbRegimen.ListIndex + 1); }

private:
    std::unique_ptr<clsBaseDatos> baseDatos_;
};
