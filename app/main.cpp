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
    // Qt's own texts (the boxes' buttons) in Spanish: from the program folder
    // when it carries them, otherwise from Qt's installation.
    QTranslator traduccion;
    for (const QString& carpeta : {QCoreApplication::applicationDirPath() + "/translations",
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (traduccion.load(QLocale(QLocale::Spanish), "qtbase", "_", carpeta)) {
            QApplication::installTranslator(&traduccion);
            break;
        }
    }

    EstableceRutaAplicacion();
    VentanaActIngreso ventana;
    ventana.Modelo().Form_Load();
    ventana.Sincroniza();
    ventana.Muestra();
    return app.exec();
}
