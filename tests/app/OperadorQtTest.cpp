// The operator interface on Qt: boxes in VB's styles with Spanish buttons,
// the busy cursor, the caption and the progress label.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include "QtPrueba.h"
#include "app/OperadorQt.h"

using namespace platform;

namespace {

struct CasoCaja {
    int estilo;
    QStringList botones;  // in order, as shown (without access-key marks)
    QString porDefecto;
    QMessageBox::Icon icono;
    QString pulsado;
    int respuesta;
};

QStringList Textos(QMessageBox& caja) {
    QStringList textos;
    for (QAbstractButton* b : caja.buttons()) textos << b->text().remove('&');
    return textos;
}

TEST(OperadorQt, BoxesSpeakSpanishAndAnswerAsVb) {
    testsupport::AplicacionQt();
    const CasoCaja casos[] = {
        {vbOKOnly + vbInformation, {"Aceptar"}, "Aceptar", QMessageBox::Information, "Aceptar", vbOK},
        {vbRetryCancel + vbCritical, {"Reintentar", "Cancelar"}, "Reintentar", QMessageBox::Critical, "Cancelar",
         vbCancel},
        {vbRetryCancel, {"Reintentar", "Cancelar"}, "Reintentar", QMessageBox::NoIcon, "Reintentar", vbRetry},
        {vbYesNo + vbQuestion + vbDefaultButton2, {"Sí", "No"}, "No", QMessageBox::Question, "Sí", vbYes},
        {vbOKCancel + vbExclamation, {"Aceptar", "Cancelar"}, "Aceptar", QMessageBox::Warning, "Cancelar", vbCancel},
        {vbYesNoCancel, {"Sí", "No", "Cancelar"}, "Sí", QMessageBox::NoIcon, "No", vbNo},
    };
    for (const CasoCaja& caso : casos) {
        SCOPED_TRACE(caso.estilo);
        QStringList vistos;
        QString porDefecto, titulo, texto;
        QMessageBox::Icon icono{};
        testsupport::AlAbrirseModal([&](QWidget& w) {
            auto& caja = dynamic_cast<QMessageBox&>(w);
            QStringList textos = Textos(caja);
            vistos = textos;
            porDefecto = caja.defaultButton() ? caja.defaultButton()->text().remove('&') : QString();
            titulo = caja.windowTitle();
            texto = caja.text();
            icono = caja.icon();
            for (QAbstractButton* b : caja.buttons()) {
                if (b->text().remove('&') == caso.pulsado) b->click();
            }
        });
        int respuesta = MuestraCajaQt(nullptr, "Primera línea\r\nsegunda", caso.estilo, "Título");
        EXPECT_EQ(respuesta, caso.respuesta);
        EXPECT_EQ(titulo, QString::fromUtf8("Título"));
        EXPECT_EQ(texto, QString::fromUtf8("Primera línea\nsegunda"));
        EXPECT_EQ(icono, caso.icono);
        EXPECT_EQ(porDefecto, caso.porDefecto);
        std::sort(vistos.begin(), vistos.end());
        QStringList esperados = caso.botones;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(vistos, esperados);
    }
}

TEST(OperadorQt, EscapeChoosesTheAnswerThatDoesLeastAndAnEmptyTitleIsTheProgramsName) {
    testsupport::AplicacionQt();
    QString titulo;
    testsupport::AlAbrirseModal([&](QWidget& w) {
        titulo = w.windowTitle();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(MuestraCajaQt(nullptr, "¿Reintentar?", vbRetryCancel, ""), vbCancel);
    EXPECT_EQ(titulo, "ActualizadorBD");
}

TEST(OperadorQt, PointerCaptionAndProgress) {
    testsupport::AplicacionQt();
    QWidget ventana;
    QLabel etiqueta(&ventana);
    OperadorQt operador(ventana, etiqueta);
    int sincronizaciones = 0;
    operador.AntesDeMostrar([&] { ++sincronizaciones; });

    operador.SetMousePointer(vbHourglass);
    operador.SetMousePointer(vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    operador.SetMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    operador.SetCaption("Actualización de Bases de Datos Corvant Soft ®");
    EXPECT_EQ(ventana.windowTitle(), QString::fromUtf8("Actualización de Bases de Datos Corvant Soft ®"));
    operador.SetProgress("Revisando estructura para versión 9.9.3...");
    EXPECT_EQ(etiqueta.text(), QString::fromUtf8("Revisando estructura para versión 9.9.3..."));
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 9.9.3...");
    operador.Refresh();
    operador.DoEvents();
    EXPECT_EQ(sincronizaciones, 2);
}

}  // namespace
