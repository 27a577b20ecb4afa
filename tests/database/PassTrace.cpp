/*
 * Records the SQL sent over DSN connections and merges it with the operator's own calls into one
 * ordered trace. While a MariaDbRecorder lives, its factory wraps each DSN connection in
 * RecordingOdbc. RecordingOdbc appends every text to a shared list, and executes also to a changes
 * list, before passing them to the real backend. TracingOperator reads that shared list through a
 * callback. Before logging a progress, yield or box call, it flushes the statements it has not
 * taken yet, so SQL appears ahead of the operator call that followed it.
 */
#include "PassTrace.h"

#include "platform/Connection.h"
#include "platform/Providers.h"

namespace passtest {
namespace {

class RecordingOdbc : public platform::ConnectionBackend {
public:
    RecordingOdbc(std::unique_ptr<platform::ConnectionBackend> real, std::shared_ptr<std::vector<std::string>> all,
                  std::shared_ptr<std::vector<std::string>> changes)
        : real_(std::move(real)), all_(std::move(all)), changes_(std::move(changes)) {}

    // Executes go into both lists and queries only into the full one, so changes() holds just the
    // statements that alter the database.
    long execute(const std::string& sql) override {
        all_->push_back(sql);
        changes_->push_back(sql);
        return real_->execute(sql);
    }
    platform::ResultSet query(const std::string& sql) override {
        all_->push_back(sql);
        return real_->query(sql);
    }
    void close() override { real_->close(); }

private:
    std::unique_ptr<platform::ConnectionBackend> real_;
    std::shared_ptr<std::vector<std::string>> all_;
    std::shared_ptr<std::vector<std::string>> changes_;
};

}  // namespace

MariaDbRecorder::MariaDbRecorder()
    : statements_(std::make_shared<std::vector<std::string>>()),
      changes_(std::make_shared<std::vector<std::string>>()) {
    platform::Connection::SetBackendFactory(
        [all = statements_,
         changes = changes_](const std::string& connectionString) -> std::unique_ptr<platform::ConnectionBackend> {
            // Prefix test: only connection strings starting with "DSN=" are wrapped, and any other
            // gets nullptr from this factory.
            if (connectionString.rfind("DSN=", 0) != 0) return nullptr;
            return std::make_unique<RecordingOdbc>(platform::openProvider(connectionString, {}), all, changes);
        });
}

// The factory is emptied on destruction, so connections opened afterwards are no longer recorded.
MariaDbRecorder::~MariaDbRecorder() { platform::Connection::SetBackendFactory({}); }

TracingOperator::TracingOperator(std::function<const std::vector<std::string>&()> statements)
    : statements_(std::move(statements)) {}

void TracingOperator::takeStatements() {
    const std::vector<std::string>& sent = statements_();
    // statementsTaken_ marks how far the list has been copied, so each statement enters the trace
    // exactly once, before the call that triggered the flush.
    for (; statementsTaken_ < sent.size(); ++statementsTaken_) trace_.push_back("sql: " + sent[statementsTaken_]);
}

void TracingOperator::SetProgress(const std::string& text) {
    takeStatements();
    trace_.push_back("progress: " + text);
    ScriptedOperator::SetProgress(text);
}

void TracingOperator::DoEvents() {
    takeStatements();
    trace_.push_back("yield");
    ScriptedOperator::DoEvents();
}

int TracingOperator::MsgBox(const std::string& prompt, int style, const std::string& title) {
    takeStatements();
    trace_.push_back("box " + title + ": " + prompt);
    if (onBox) onBox();
    return ScriptedOperator::MsgBox(prompt, style, title);
}

std::vector<std::string> TracingOperator::trace() {
    takeStatements();
    return trace_;
}

}  // namespace passtest
