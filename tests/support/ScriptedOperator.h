#pragma once
// The operator's window for tests: records every call in order and answers
// message boxes from a queue. A box that nobody queued an answer for fails
// the test, and so does a queued answer that no box took.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Operator.h"

namespace testsupport {

class ScriptedOperator : public platform::Operator {
public:
    struct Call {
        enum Kind { Progress, Refresh, DoEvents, MsgBox, Pointer, Caption } kind;
        std::string text;   // progress text, box prompt or caption
        int style = 0;      // box style, or the mouse pointer
        std::string title;  // box title
        int answer = 0;     // the answer given to a box
    };

    ScriptedOperator() = default;
    ~ScriptedOperator() override;

    // Queues the answer to the next box; when promptPart is given, that box's
    // prompt must contain it.
    void answerNextBox(int answer, std::string promptPart = {});
    // Answers OK to every box whose prompt contains promptPart, however many
    // come (none at all included): the notices a run shows as it goes.
    void acceptNotices(std::string promptPart) { notices_.push_back(std::move(promptPart)); }

    // What the operator does each time the run yields to the window (DoEvents),
    // as clicking and typing in the window while a catalog pass runs.
    void onYield(std::function<void()> action) { onYield_ = std::move(action); }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> boxes() const;
    std::vector<std::string> progressTexts() const;
    platform::MousePointer pointer() const { return pointer_; }

    void SetProgress(const std::string& text) override;
    std::string Progress() const override { return progress_; }
    void Refresh() override;
    void DoEvents() override;
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    void SetMousePointer(platform::MousePointer pointer) override;
    void SetCaption(const std::string& caption) override;

private:
    struct Answer {
        int answer;
        std::string promptPart;
    };
    std::vector<Call> calls_;
    std::deque<Answer> answers_;
    std::vector<std::string> notices_;
    std::function<void()> onYield_;
    std::string progress_;
    platform::MousePointer pointer_ = platform::vbDefault;
};

}  // namespace testsupport
