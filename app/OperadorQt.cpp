/*
 * Carries out the operator interface on a Qt window. Progress texts go straight to the label.
 * Repaints, yields and boxes first run the window's sync callback. Yields reach Qt's event loop
 * only when the clock allows. Boxes go to the given operator, or to a QMessageBox built from the
 * VB style bits. One flag tracks the busy cursor, so each override pushed here is popped exactly
 * once, by a later pointer change or by the destructor.
 */
#include "app/OperadorQt.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

using namespace platform;

namespace {

// One button of a box: the VB answer it returns, its Spanish text with "&" before its mnemonic
// letter, and the Qt role that places it.
struct Boton {
    int respuesta;
    const char* texto;
    QMessageBox::ButtonRole papel;
};

// The buttons come in the order they are added, and the default-button index counts in that order.
// A style with unknown button bits gets a single Aceptar.
std::vector<Boton> BotonesDe(int style) {
    using R = QMessageBox::ButtonRole;
    switch (buttonsOf(style)) {
        case vbOKCancel: return {{vbOK, "Aceptar", R::AcceptRole}, {vbCancel, "Cancelar", R::RejectRole}};
        case vbAbortRetryIgnore:
            return {{vbAbort, "&Anular", R::RejectRole},
                    {vbRetry, "&Reintentar", R::AcceptRole},
                    {vbIgnore, "&Omitir", R::AcceptRole}};
        case vbYesNoCancel:
            return {{vbYes, "&Sí", R::YesRole}, {vbNo, "&No", R::NoRole}, {vbCancel, "Cancelar", R::RejectRole}};
        case vbYesNo: return {{vbYes, "&Sí", R::YesRole}, {vbNo, "&No", R::NoRole}};
        case vbRetryCancel: return {{vbRetry, "&Reintentar", R::AcceptRole}, {vbCancel, "Cancelar", R::RejectRole}};
        default: return {{vbOK, "Aceptar", R::AcceptRole}};
    }
}

// Only the icon bits of the style are looked at; none or unknown bits give no icon.
QMessageBox::Icon IconoDe(int style) {
    switch (iconOf(style)) {
        case vbCritical: return QMessageBox::Critical;
        case vbQuestion: return QMessageBox::Question;
        case vbExclamation: return QMessageBox::Warning;
        case vbInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The button that Escape and the close box choose: the one that does the least.
int RespuestaDeEscape(int style) {
    switch (buttonsOf(style)) {
        case vbOKCancel:
        case vbYesNoCancel:
        case vbRetryCancel: return vbCancel;
        case vbAbortRetryIgnore: return vbAbort;
        case vbYesNo: return vbNo;
        default: return vbOK;
    }
}

}  // namespace

int MuestraCajaQt(QWidget* padre, const std::string& prompt, int style, const std::string& title) {
    QMessageBox caja(padre);
    caja.setWindowTitle(title.empty() ? QApplication::applicationName() : QString::fromStdString(title));
    // VB prompts break lines with CR LF, and Qt plain text breaks on LF, so each pair becomes a
    // single line break.
    caja.setText(QString::fromStdString(prompt).replace("\r\n", "\n"));
    // Plain text, so a prompt holding markup characters shows exactly as written.
    caja.setTextFormat(Qt::PlainText);
    caja.setIcon(IconoDe(style));
    std::vector<std::pair<QPushButton*, int>> botones;
    for (const Boton& boton : BotonesDe(style)) {
        QPushButton* b = caja.addButton(QString::fromUtf8(boton.texto), boton.papel);
        // The accessible name drops the "&", so that a screen reader says "Sí" rather than the
        // mnemonic marker.
        b->setAccessibleName(QString::fromUtf8(boton.texto).remove('&'));
        botones.emplace_back(b, boton.respuesta);
    }
    // The default-button bits are multiples of vbDefaultButton2, so dividing gives the index:
    // vbDefaultButton2 gives 1, the second button. An index past the last button, such as a third
    // default on a two-button box, leaves Qt's own default.
    size_t porDefecto = static_cast<size_t>(defaultButtonOf(style) / vbDefaultButton2);
    if (porDefecto < botones.size()) caja.setDefaultButton(botones[porDefecto].first);
    for (auto& [boton, respuesta] : botones) {
        if (respuesta == RespuestaDeEscape(style)) caja.setEscapeButton(boton);
    }
    caja.exec();
    for (auto& [boton, respuesta] : botones) {
        if (caja.clickedButton() == boton) return respuesta;
    }
    // Reached when none of the box's buttons was clicked; the answer is then the one Escape gives.
    return RespuestaDeEscape(style);
}

OperadorQt::OperadorQt(QWidget& ventana, QLabel& lblMensaje, Operator* cajas, Reloj reloj)
    : ventana_(ventana), lblMensaje_(lblMensaje), cajas_(cajas), reloj_(std::move(reloj)) {}

// Qt stacks cursor overrides, and one left pushed here would keep the wait cursor for the whole
// application.
OperadorQt::~OperadorQt() {
    if (relojDeArena_) QApplication::restoreOverrideCursor();
}

// The label keeps the text at once (Progress reads it back); it is drawn with the window.
void OperadorQt::SetProgress(const std::string& text) { lblMensaje_.setText(QString::fromStdString(text)); }

std::string OperadorQt::Progress() const { return lblMensaje_.text().toStdString(); }

void OperadorQt::Refresh() {
    Sincroniza();
    DibujaLoCambiado();
}

void OperadorQt::DoEvents() {
    Sincroniza();
    // The sync runs even when the yield is held back; only the event processing waits for the
    // pause.
    if (TocaAtender()) QCoreApplication::processEvents();
}

int OperadorQt::MsgBox(const std::string& prompt, int style, const std::string& title) {
    Sincroniza();
    DibujaLoCambiado();
    // Pending paints are sent before the box opens, so the window behind it shows the latest
    // progress text.
    if (cajas_ != nullptr) return cajas_->MsgBox(prompt, style, title);
    return MuestraCajaQt(&ventana_, prompt, style, title);
}

void OperadorQt::Sincroniza() {
    if (sincroniza_) sincroniza_();
}

bool OperadorQt::TocaAtender() {
    const auto ahora = reloj_();
    // The first call has no earlier time and always passes. With the 40 ms pause, calls at 0, 30
    // and 45 ms: 0 passes, 30 is held back, and 45 passes and restarts the pause.
    if (ultimaAtencion_ && ahora - *ultimaAtencion_ < kPausaEntreAtenciones) return false;
    ultimaAtencion_ = ahora;
    return true;
}

// Every change to a widget (a new text, a control enabled) asks Qt to draw it
// later; drawing those requests now draws what changed and nothing else: a
// new caption costs the drawing of the label, not of the whole window.
void OperadorQt::DibujaLoCambiado() { QCoreApplication::sendPostedEvents(&ventana_, QEvent::UpdateRequest); }

void OperadorQt::SetMousePointer(MousePointer pointer) {
    bool relojDeArena = pointer == vbHourglass;
    // Repeating the same pointer does nothing, so this object never holds more than one entry on
    // Qt's override stack.
    if (relojDeArena == relojDeArena_) return;
    relojDeArena_ = relojDeArena;
    if (relojDeArena) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void OperadorQt::SetCaption(const std::string& caption) { ventana_.setWindowTitle(QString::fromStdString(caption)); }
