#pragma once
// The operator interface on a Qt window: the progress label, repaints and
// yields on the window's own thread, message boxes in VB's styles with
// Spanish buttons, the busy cursor and the window's caption.

#include <functional>
#include <string>

#include "platform/Operator.h"

class QLabel;
class QWidget;

class OperadorQt : public platform::Operator {
public:
    // lblMensaje shows the progress texts. Boxes go to `cajas` when it is
    // given (the window's tests answer them), otherwise to QMessageBox.
    OperadorQt(QWidget& ventana, QLabel& lblMensaje, platform::Operator* cajas = nullptr);
    ~OperadorQt() override;

    // Runs before every repaint, yield and box, so that the window shows the
    // state its handlers left before the operator sees it.
    void AntesDeMostrar(std::function<void()> sincroniza) { sincroniza_ = std::move(sincroniza); }

    void SetProgress(const std::string& text) override;
    std::string Progress() const override;
    void Refresh() override;
    void DoEvents() override;
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    void SetMousePointer(platform::MousePointer pointer) override;
    void SetCaption(const std::string& caption) override;

private:
    QWidget& ventana_;
    QLabel& lblMensaje_;
    platform::Operator* cajas_;
    std::function<void()> sincroniza_;
    bool relojDeArena_ = false;
};

// A box in VB's style (buttons + icon + default button); the answer is VB's.
// An empty title shows the program's name.
int MuestraCajaQt(QWidget* padre, const std::string& prompt, int style, const std::string& title);
