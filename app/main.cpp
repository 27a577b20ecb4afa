// Start-up: the program folder, the Spanish of the operator's desktop, the
// main window. The program ends when the window closes.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/VentanaActIngreso.h"
#include "console/Main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ActualizadorBD");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    QTranslator traduccion;
    if (traduccion.load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&traduccion);
    }

    EstableceRutaAplicacion();
    VentanaActIngreso ventana;
    ventana.Modelo().Form_Load();
    ventana.Sincroniza();
    ventana.Muestra();
    return app.exec();
}
