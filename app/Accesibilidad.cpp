#include "app/Accesibilidad.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* InterfazVentanaPrincipal(const QString& clase, QObject* objeto) {
    if (clase != QLatin1String("VentanaActIngreso") || objeto == nullptr || !objeto->isWidgetType()) return nullptr;
    // With no accessible name of its own, a window's name is its title.
    return new QAccessibleWidget(static_cast<QWidget*>(objeto), QAccessible::Window);
}

}  // namespace

void RegistraAccesibilidad() {
    static const bool registrada = [] {
        QAccessible::installFactory(InterfazVentanaPrincipal);
        return true;
    }();
    (void)registrada;
}
