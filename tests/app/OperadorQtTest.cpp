// The operator interface on Qt: boxes in VB's styles with Spanish buttons,
// the busy cursor, the caption, the progress label and how often the window
// is drawn and its events handled during a run.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include "QtPrueba.h"
#include "app/OperadorQt.h"
#include "support/ScriptedOperator.h"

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

// Keeps the label's text each time the label is drawn.
class Dibujos : public QObject {
public:
    explicit Dibujos(QLabel& etiqueta) : etiqueta_(etiqueta) { etiqueta.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) textos << etiqueta_.text();
        return false;
    }
    QStringList textos;

private:
    QLabel& etiqueta_;
};

// Boxes answered with OK, each remembering what the label had drawn when it opened.
class CajasQueMiran : public testsupport::ScriptedOperator {
public:
    explicit CajasQueMiran(const Dibujos& dibujos) : dibujos_(dibujos) {}
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        dibujadoAlAbrir << (dibujos_.textos.isEmpty() ? QString() : dibujos_.textos.back());
        return ScriptedOperator::MsgBox(prompt, style, title);
    }
    QStringList dibujadoAlAbrir;

private:
    const Dibujos& dibujos_;
};

enum class Pide { Repinta, Cede, Caja };

struct Momento {
    int ms;                // on the operator's clock
    const char* texto;     // the progress text set first, if any
    Pide pide;             // a repaint, a yield or a box
    const char* dibujado;  // the label's last drawn text afterwards
    bool atendida;         // whether the window handled an event posted before
};

// A run's captions (each with its repaint), a catalog pass's texts and
// yields, closer together than the pause and farther apart, and a box after
// a text set without a repaint: a caption is drawn at once, the window handles
// its events at most once a pause and then draws the pass's latest text, and
// a box always opens over the latest text.
TEST(OperadorQt, CaptionsDrawAtOnceYieldsAtMostOncePerPauseAndBoxesOverTheLatestText) {
    testsupport::AplicacionQt();
    QWidget ventana;
    QLabel etiqueta(&ventana);
    etiqueta.setMinimumWidth(400);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QCoreApplication::processEvents();
    Dibujos dibujos(etiqueta);
    CajasQueMiran cajas(dibujos);
    std::chrono::steady_clock::time_point ahora{};
    OperadorQt operador(ventana, etiqueta, &cajas, [&] { return ahora; });
    int sincronizaciones = 0;
    operador.AntesDeMostrar([&] { ++sincronizaciones; });

    const char* const revisando = "Revisando estructura para versión 5.0...";
    const char* const concluido = "Estructura modificada a versión 5.0";
    const Momento momentos[] = {
        {0, revisando, Pide::Repinta, revisando, false},
        {2, "tblArticulos", Pide::Cede, "tblArticulos", true},
        {20, "tblCajas", Pide::Cede, "tblArticulos", false},
        {41, "tblClientes", Pide::Cede, "tblArticulos", false},
        {41, concluido, Pide::Repinta, concluido, false},
        {42, nullptr, Pide::Cede, concluido, true},
        {50, "", Pide::Caja, "", false},
        {81, nullptr, Pide::Cede, "", false},
    };
    bool pendiente = false;
    for (const Momento& m : momentos) {
        SCOPED_TRACE(m.ms);
        if (!pendiente) {
            pendiente = true;
            QMetaObject::invokeMethod(&ventana, [&] { pendiente = false; }, Qt::QueuedConnection);
        }
        ahora = std::chrono::steady_clock::time_point(std::chrono::milliseconds(m.ms));
        if (m.texto != nullptr) {
            operador.SetProgress(m.texto);
            EXPECT_EQ(operador.Progress(), m.texto);  // at once, drawn or not
        }
        switch (m.pide) {
            case Pide::Repinta: operador.Refresh(); break;
            case Pide::Cede: operador.DoEvents(); break;
            case Pide::Caja:
                cajas.answerNextBox(vbOK);
                operador.MsgBox("La base de datos fue actualizada", vbInformation, "Actualizador");
                break;
        }
        ASSERT_FALSE(dibujos.textos.isEmpty());
        EXPECT_EQ(dibujos.textos.back().toStdString(), m.dibujado);
        EXPECT_EQ(!pendiente, m.atendida);
    }
    ASSERT_EQ(cajas.dibujadoAlAbrir.size(), 1);
    EXPECT_EQ(cajas.dibujadoAlAbrir[0].toStdString(), "");
    EXPECT_EQ(sincronizaciones, static_cast<int>(std::size(momentos)));
}

}  // namespace
