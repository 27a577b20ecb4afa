#pragma once
// What the run logic asks of the operator's window: the progress label, a
// repaint, a yield so the window handles its messages, message boxes and the
// mouse pointer. The Qt window implements it; tests use a scripted one.

#include <string>

namespace platform {

// Message-box styles, added together: buttons + icon + default button.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button the operator chose.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

enum MousePointer : int { vbDefault = 0, vbHourglass = 11 };

inline int buttonsOf(int style) { return style & 0x7; }
inline int iconOf(int style) { return style & 0x70; }
inline int defaultButtonOf(int style) { return style & 0x300; }

class Operator {
public:
    virtual ~Operator() = default;

    // The progress label's text (lblMensaje).
    virtual void SetProgress(const std::string& text) = 0;
    virtual std::string Progress() const = 0;
    // Repaints the window now.
    virtual void Refresh() = 0;
    // Lets the window handle its pending messages (VB's DoEvents).
    virtual void DoEvents() = 0;
    // Shows a modal box and returns the button chosen. An empty title shows the program's name.
    virtual int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = {}) = 0;
    virtual void SetMousePointer(MousePointer pointer) = 0;
    // The window's own caption.
    virtual void SetCaption(const std::string& caption) = 0;
};

}  // namespace platform
