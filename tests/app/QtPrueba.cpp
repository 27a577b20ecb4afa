/*
 * Process-wide setup for the window tests: one QApplication on the offscreen platform, a temporary
 * pair of ODBC files named by environment variables, and a polling timer that hands the next modal
 * widget to a callback. The first two do their work once, inside static initializers, so later
 * calls only return.
 */
#include "QtPrueba.h"

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

QApplication& AplicacionQt() {
    static int argc = 1;
    static char nombre[] = "app_test";
    static char* argv[] = {nombre, nullptr};
    static QApplication* app = [] {
        // Qt reads this variable when the application is constructed, so it has to be set first.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName("ActualizadorBD");
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

void OrigenesDeDatosConocidos() {
    static const bool escrito = [] {
        // The process id keeps test processes that run at the same time in separate folders.
        fs::path carpeta = fs::temp_directory_path() / ("odbc-ventana-" + std::to_string(getpid()));
        fs::create_directories(carpeta);
        std::ofstream(carpeta / "odbcinst.ini") << "";
        std::ofstream(carpeta / "odbc.ini") << "[Ventas]\nDriver = NoInstalado\nDatabase = ventas\n\n"
                                            << "[Compras]\nDriver = NoInstalado\nDatabase = compras\n";
        setenv("ODBCSYSINI", carpeta.c_str(), 1);
        setenv("ODBCINI", (carpeta / "odbc.ini").c_str(), 1);
        // std::atexit takes a plain function, so the lambda cannot capture; the path is kept in a
        // static it can reach.
        static const std::string borrar = carpeta.string();
        std::atexit([] {
            std::error_code ignorado;
            fs::remove_all(borrar, ignorado);
        });
        return true;
    }();
    (void)escrito;
}

void AlAbrirseModal(std::function<void(QWidget&)> accion) {
    auto* temporizador = new QTimer;
    temporizador->setInterval(10);
    // The dialog runs its own event loop inside the call under test, and the timer fires from that
    // loop; it polls every 10 ms until a modal widget is active, then stops and deletes itself
    // before running the action.
    QObject::connect(temporizador, &QTimer::timeout, [temporizador, accion] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        temporizador->stop();
        temporizador->deleteLater();
        accion(*modal);
    });
    temporizador->start();
}

}  // namespace testsupport
