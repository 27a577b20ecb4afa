/*
 * Backs the folder picker. Loading puts the folder list at the last accepted folder, or at the
 * process's current folder. A drive change moves the list only when that drive can be listed.
 * Accepting stores the folder in RutaSeleccionada, then closes.
 */
#include "console/frmDirectorios.h"

#include <filesystem>

std::string RutaSeleccionada;

namespace {

bool SePuedeLeer(const std::string& carpeta) {
    std::error_code error;
    std::filesystem::directory_iterator listado(carpeta, error);
    return !error;
}

}  // namespace

void frmDirectorios::Form_Load() {
    if (!RutaSeleccionada.empty()) {
        dirLista = RutaSeleccionada;
        return;
    }
    std::error_code error;
    dirLista = std::filesystem::current_path(error).string();
}

void frmDirectorios::drvLista_Change() {
    if (SePuedeLeer(drvLista)) dirLista = drvLista;
}

void frmDirectorios::cmdAcepta_Click() {
    RutaSeleccionada = dirLista;
    Descarga();
}

void frmDirectorios::cmdCancel_Click() { Descarga(); }
