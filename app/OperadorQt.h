#pragma once
// The operator interface on a Qt window: the progress label, repaints and
// yields on the window's own thread, message boxes in VB's styles with
// Spanish buttons, the busy cursor and the window's caption.
//
// A run asks for a repaint after every step caption and for a yield after
// almost every statement of a catalog pass, thousands of times a run. The
// window is drawn and its events handled at most once per kPausaDeDibujo, by
// the clock: often enough for the eye and for the window to answer (moving it,
// screen readers), seldom enough to cost the run nothing. A text held back is
// drawn by the next repaint or yield past the pause, and always before a box.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/Operator.h"

class QLabel;
class QWidget;

class OperadorQt : public platform::Operator {
public:
    using Reloj = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kPausaDeDibujo{40};

    // lblMensaje shows the progress texts. Boxes go to `cajas` when it is
    // given (the window's tests answer them), otherwise to QMessageBox.
    // `reloj` tells the time for the pause between drawings (tests set it).
    OperadorQt(QWidget& ventana, QLabel& lblMensaje, platform::Operator* cajas = nullptr,
               Reloj reloj = &std::chrono::steady_clock::now);
    ~OperadorQt() override;

    // Runs before every repaint, yield and box, so that the window shows the
    // state its handlers left before the operator sees it. It is called at
    // every request, drawn or held back, so it must be cheap when nothing
    // changed.
    void AntesDeMostrar(std::function<void()> sincroniza) { sincroniza_ = std::move(sincroniza); }

    void SetProgress(const std::string& text) override;
    std::string Progress() const override;
    // Draws what changed in the window, unless it was drawn less than a pause ago.
    void Refresh() override;
    // Handles the window's pending events, unless it did less than a pause ago.
    void DoEvents() override;
    // Draws the window as it is now, then shows the box.
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    void SetMousePointer(platform::MousePointer pointer) override;
    void SetCaption(const std::string& caption) override;

private:
    void Sincroniza();
    // True, and the pause starts again, when the last drawing is a pause old.
    bool TocaDibujar();
    void DibujaLoCambiado();

    QWidget& ventana_;
    QLabel& lblMensaje_;
    platform::Operator* cajas_;
    Reloj reloj_;
    std::function<void()> sincroniza_;
    std::optional<std::chrono::steady_clock::time_point> ultimoDibujo_;
    bool relojDeArena_ = false;
};

// A box in VB's style (buttons + icon + default button); the answer is VB's.
// An empty title shows the program's name.
int MuestraCajaQt(QWidget* padre, const std::string& prompt, int style, const std::string& title);
