#pragma once
// The folder picker: a drive list, the folder list of the chosen drive and
// two buttons. Its result is RutaSeleccionada, which changes only when the
// operator accepts; each showing starts at it.

#include <functional>
#include <string>

// The last folder accepted in the picker; empty until one is.
extern std::string RutaSeleccionada;

class frmDirectorios {
public:
    std::string drvLista;  // the chosen drive (a root or mount point)
    std::string dirLista;  // the folder list's current folder

    // Closes the picker; the Qt dialog supplies it.
    std::function<void()> Descarga = [] {};

    // The list starts at RutaSeleccionada, or at the current folder while none was accepted.
    void Form_Load();
    // The folder list goes to the chosen drive; a drive that cannot be read leaves it where it was.
    void drvLista_Change();
    void cmdAcepta_Click();
    void cmdCancel_Click();
};
