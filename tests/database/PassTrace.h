#pragma once
// What a catalog pass shows and sends, in one ordered trace:
//   "progress: <text>", "yield", "box <title>: <prompt>", "sql: <statement>".
// MariaDbRecorder keeps the statements sent to the MariaDB test server (the
// real server answers them); TracingOperator interleaves them with its own calls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScriptedOperator.h"

namespace passtest {

// While it lives, every connection opened on "DSN=..." talks to the real
// server through a recorder of the statement and query texts, in order.
class MariaDbRecorder {
public:
    MariaDbRecorder();
    ~MariaDbRecorder();
    MariaDbRecorder(const MariaDbRecorder&) = delete;
    MariaDbRecorder& operator=(const MariaDbRecorder&) = delete;

    const std::vector<std::string>& statements() const { return *statements_; }
    // Only the statements sent to change something (Execute), not the listings read.
    const std::vector<std::string>& changes() const { return *changes_; }

private:
    std::shared_ptr<std::vector<std::string>> statements_;
    std::shared_ptr<std::vector<std::string>> changes_;
};

class TracingOperator : public testsupport::ScriptedOperator {
public:
    // statements: the recorder's statements so far, read at every call.
    explicit TracingOperator(std::function<const std::vector<std::string>&()> statements);

    void SetProgress(const std::string& text) override;
    void DoEvents() override;
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;

    // Runs before a box is answered (to repair what made the pass fail).
    std::function<void()> onBox;

    std::vector<std::string> trace();

private:
    void takeStatements();

    std::function<const std::vector<std::string>&()> statements_;
    size_t statementsTaken_ = 0;
    std::vector<std::string> trace_;
};

}  // namespace passtest
