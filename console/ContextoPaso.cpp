/*
 * Gives a run its view of the window: messages go through the operator, the database object is
 * created on demand, and TomaOpciones copies the choices the steps read.
 */
#include "console/ContextoPaso.h"

#include "database/clsBaseDatos.h"
#include "platform/Operator.h"

ContextoPaso::ContextoPaso(platform::Operator& operador) : Operador(operador) {}

ContextoPaso::~ContextoPaso() = default;

void ContextoPaso::MuestraMensaje(const std::string& texto) {
    Operador.SetProgress(texto);
    Operador.Refresh();
}

clsBaseDatos& ContextoPaso::objBaseDatos() {
    // After LiberaBaseDatos the next call creates a fresh object, so references taken earlier no
    // longer refer to a live one.
    if (!baseDatos_) baseDatos_ = std::make_unique<clsBaseDatos>();
    return *baseDatos_;
}

void ContextoPaso::LiberaBaseDatos() { baseDatos_.reset(); }

void ContextoPaso::TomaOpciones(const ContextoPaso& origen) {
    NombreBD = origen.NombreBD;
    RutaLog = origen.RutaLog;
    txtRutaImagenes = origen.txtRutaImagenes;
    cmbRegimen = origen.cmbRegimen;
    chkRegDef = origen.chkRegDef;
    chkPolizas = origen.chkPolizas;
}
