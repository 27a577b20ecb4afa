/*
 * Implements the scripted operator window: each override appends a Call to calls_, so calls_ is
 * the full ordered log, and boxes() and progressTexts() are filtered views of it. MsgBox answers
 * in this order: an accepted notice first, then the front of the queue of expected answers;
 * otherwise it records a test failure and answers cautiously. Queued answers still unused when the
 * object is destroyed are reported as failures, so every expected box must appear while the
 * operator lives.
 */
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {
namespace {

// What a box answers when the test did not expect it: the choice that does the least.
int cautiousAnswer(int style) {
    // Maps the style's button group to its least committal button; for example vbYesNo gives vbNo.
    // Any other group, such as OK alone, gives vbOK.
    switch (platform::buttonsOf(style)) {
        case platform::vbOKCancel:
        case platform::vbYesNoCancel:
        case platform::vbRetryCancel: return platform::vbCancel;
        case platform::vbAbortRetryIgnore: return platform::vbAbort;
        case platform::vbYesNo: return platform::vbNo;
        default: return platform::vbOK;
    }
}

}  // namespace

ScriptedOperator::~ScriptedOperator() {
    // ADD_FAILURE records a failure without aborting, which is all a destructor can do here.
    for (const Answer& unused : answers_) {
        ADD_FAILURE() << "a box was expected but never shown (answer " << unused.answer << ", prompt containing \""
                      << unused.promptPart << "\")";
    }
}

void ScriptedOperator::answerNextBox(int answer, std::string promptPart) {
    answers_.push_back({answer, std::move(promptPart)});
}

std::vector<ScriptedOperator::Call> ScriptedOperator::boxes() const {
    std::vector<Call> result;
    for (const Call& call : calls_) {
        if (call.kind == Call::MsgBox) result.push_back(call);
    }
    return result;
}

std::vector<std::string> ScriptedOperator::progressTexts() const {
    std::vector<std::string> result;
    for (const Call& call : calls_) {
        if (call.kind == Call::Progress) result.push_back(call.text);
    }
    return result;
}

void ScriptedOperator::SetProgress(const std::string& text) {
    // progress_ keeps only the latest text for Progress(); the full history stays in calls_.
    progress_ = text;
    calls_.push_back({Call::Progress, text, 0, {}, 0});
}

void ScriptedOperator::Refresh() { calls_.push_back({Call::Refresh, {}, 0, {}, 0}); }

void ScriptedOperator::DoEvents() {
    calls_.push_back({Call::DoEvents, {}, 0, {}, 0});
    // The yield is logged before the test's action runs, so any calls the action causes come after
    // it in calls_.
    if (onYield_) onYield_();
}

int ScriptedOperator::MsgBox(const std::string& prompt, int style, const std::string& title) {
    int answer = cautiousAnswer(style);
    // Notices are checked first and never consume a queued answer, so any number of notice boxes
    // may come between expected boxes.
    const bool notice = std::any_of(notices_.begin(), notices_.end(), [&](const std::string& part) {
        return prompt.find(part) != std::string::npos;
    });
    if (notice) {
        answer = platform::vbOK;
    } else if (answers_.empty()) {
        // With nothing queued, the cautious answer stands, so the run continues after the failure
        // is recorded.
        ADD_FAILURE() << "unexpected box \"" << title << "\": " << prompt;
    } else {
        Answer next = answers_.front();
        // The answer is consumed even when the prompt does not match, so later boxes still take
        // later answers.
        answers_.pop_front();
        // An empty promptPart is found in every prompt, so an answer queued without one fits any
        // box.
        if (prompt.find(next.promptPart) == std::string::npos) {
            ADD_FAILURE() << "the box \"" << title << "\" says: " << prompt << "\nexpected it to contain: "
                          << next.promptPart;
        }
        answer = next.answer;
    }
    calls_.push_back({Call::MsgBox, prompt, style, title, answer});
    return answer;
}

void ScriptedOperator::SetMousePointer(platform::MousePointer pointer) {
    pointer_ = pointer;
    // The pointer value is stored in the Call's style field.
    calls_.push_back({Call::Pointer, {}, pointer, {}, 0});
}

void ScriptedOperator::SetCaption(const std::string& caption) { calls_.push_back({Call::Caption, caption, 0, {}, 0}); }

}  // namespace testsupport
