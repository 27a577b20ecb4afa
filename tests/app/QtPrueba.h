#pragma once
// What the window tests share: one QApplication on the offscreen platform, a
// data-source file of known names, widgets found by their control names.

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The process's application object, created on first use on the offscreen platform.
QApplication& AplicacionQt();

// Points the driver manager at a data-source file holding "Ventas" and
// "Compras" and no system data sources; before the first ODBC call.
void OrigenesDeDatosConocidos();

template <typename W>
W* Control(QWidget& ventana, const char* nombre) {
    W* control = ventana.findChild<W*>(nombre);
    if (control == nullptr) ADD_FAILURE() << "no control " << nombre;
    return control;
}

// Runs `accion` on the next modal window once it shows (a dialog's own event loop).
void AlAbrirseModal(std::function<void(QWidget&)> accion);

}  // namespace testsupport
