#pragma once
// The operator interface on a Qt window: the progress label, repaints and
// yields on the window's own thread, message boxes in VB's styles with
// Spanish buttons, the busy cursor and the window's caption.
//
// A run asks for a yield after almost every statement of a catalog pass,
// thousands of times a run: the window handles its events (and draws the
// progress text the pass has reached) at most once per kPausaEntreAtenciones,
// by the clock: often enough for the eye and for the window to answer (moving
// it, screen readers), seldom enough to cost the run nothing. The step
// captions ask for a repaint, a hundred times a run: that draws at once what
// changed (the label), so a caption never waits behind a long statement.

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
    static constexpr std::chrono::milliseconds kPausaEntreAtenciones{40};

    // lblMensaje shows the progress texts. Boxes go to `cajas` when it is
    // given (the window's tests answer them), otherwise to QMessageBox.
    // `reloj` tells the time for the pause between yields (tests set it).
    OperadorQt(QWidget& ventana, QLabel& lblMensaje, platform::Operator* cajas = nullptr,
               Reloj reloj = &std::chrono::steady_clock::now);
    ~OperadorQt() override;

    // Runs before every repaint, yield and box, so that the window shows the
    // state its handlers left before the operator sees it. It runs at every
    // yield, also one held back, so it must be cheap when nothing changed.
    void AntesDeMostrar(std::function<void()> sincroniza) { sincroniza_ = std::move(sincroniza); }

    void SetProgress(const std::string& text) override;
    std::string Progress() const override;
    // Draws what changed in the window, now.
    void Refresh() override;
    // Handles the window's pending events, unless it did less than a pause ago.
    void DoEvents() override;
    // Draws what changed in the window, then shows the box.
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    void SetMousePointer(platform::MousePointer pointer) override;
    void SetCaption(const std::string& caption) override;

private:
    void Sincroniza();
    // True, and the pause starts again, when the window last handled its events a pause ago or more.
    bool TocaAtender();
    void DibujaLoCambiado();

    QWidget& ventana_;
    QLabel& lblMensaje_;
    platform::Operator* cajas_;
    Reloj reloj_;
    std::function<void()> sincroniza_;
    std::optional<std::chrono::steady_clock::time_point> ultimaAtencion_;
    bool relojDeArena_ = false;
};

// A box in VB's style (buttons + icon + default button); the answer is VB's.
// An empty title shows the program's name.
int MuestraCajaQt(QWidget* padre, const std::string& prompt, int style, const std::string& title);
