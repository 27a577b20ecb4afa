/*
 * Implements the recording SQL Server around one State that holds the scripts and the recorded
 * statements, transcript and connection strings. The State is shared by the RecordingServer, the
 * backend factory it installs and every RecordingBackend that factory creates. execute and query
 * both go through record, which logs the text, finds the first matching script and throws a
 * scripted error before any reply is read. The factory returns nullptr for connection strings the
 * accepts matcher rejects. The destructor installs an empty factory.
 */
#include "support/RecordingBackend.h"

#include <optional>
#include <variant>

#include "platform/Connection.h"
#include "platform/ConnectionString.h"

namespace testsupport {

struct RecordingServer::State {
    struct Script {
        SqlMatcher matches;
        // A reply is one of three things: a result table for query, a row count for execute, or an
        // error thrown by either.
        std::variant<platform::ResultSet, long, platform::Error> reply;
    };
    std::vector<Script> scripts;
    std::vector<std::string> statements;
    std::vector<std::string> transcript;
    std::vector<std::string> connections;
    // When set, every accepted open throws this error after its connection string has been
    // recorded.
    std::optional<platform::Error> openFailure;

    // Searches in insertion order, so an earlier, broader script shadows any later one that also
    // matches.
    const Script* scriptFor(const std::string& sql) const {
        for (const Script& script : scripts) {
            if (script.matches(sql)) return &script;
        }
        return nullptr;
    }
};

namespace {

class RecordingBackend : public platform::ConnectionBackend {
public:
    explicit RecordingBackend(std::shared_ptr<RecordingServer::State> state) : state_(std::move(state)) {}

    // A matched script whose reply is a result table counts as unscripted here, and like an
    // unmatched statement it reports 0 rows.
    long execute(const std::string& sql) override {
        const auto* script = record(sql);
        if (script != nullptr) {
            if (const auto* rows = std::get_if<long>(&script->reply)) return *rows;
        }
        return 0;
    }

    platform::ResultSet query(const std::string& sql) override {
        const auto* script = record(sql);
        if (script != nullptr) {
            // A row-count reply falls through to the empty default table, the same as no script at
            // all.
            if (const auto* result = std::get_if<platform::ResultSet>(&script->reply)) return *result;
        }
        // An unscripted query answers an empty table of one unnamed column.
        return table({""}, {});
    }

    void close() override {}

    // Transaction markers go only to the transcript, never to statements, so statements() holds
    // SQL text alone.
    void beginTransaction() override { state_->transcript.push_back("BEGIN TRANSACTION"); }
    void endTransaction(bool commit) override {
        state_->transcript.push_back(commit ? "COMMIT TRANSACTION" : "ROLLBACK TRANSACTION");
    }

private:
    const RecordingServer::State::Script* record(const std::string& sql) {
        // The text is recorded before the lookup, so a statement that throws its scripted error
        // still appears in both lists.
        state_->statements.push_back(sql);
        state_->transcript.push_back(sql);
        const auto* script = state_->scriptFor(sql);
        if (script != nullptr) {
            if (const auto* error = std::get_if<platform::Error>(&script->reply)) throw *error;
        }
        return script;
    }

    std::shared_ptr<RecordingServer::State> state_;
};

// Accepts strings whose Provider begins with SQLOLEDB in any letter case, such as
// "Provider=sqloledb.1;...". A missing Provider becomes "", which is shorter than 8 and so is
// rejected; a string that fails to parse is also rejected.
bool isSqlServerString(const std::string& connectionString) {
    try {
        auto provider = platform::ConnectionString::parse(connectionString).get("Provider").value_or("");
        return provider.size() >= 8 && platform::equalsIgnoringCase(provider.substr(0, 8), "SQLOLEDB");
    } catch (const platform::Error&) {
        return false;
    }
}

SqlMatcher exactly(const std::string& text) {
    return [text](const std::string& sql) { return sql == text; };
}

}  // namespace

RecordingServer::RecordingServer(SqlMatcher accepts) : state_(std::make_shared<State>()) {
    // An empty matcher falls back to isSqlServerString.
    if (!accepts) accepts = isSqlServerString;
    // The lambda captures its own copy of the State pointer, so backends it created keep the State
    // alive even after this server is destroyed.
    platform::Connection::SetBackendFactory(
        [state = state_, accepts](const std::string& connectionString) -> std::unique_ptr<platform::ConnectionBackend> {
            // Rejection happens before recording, so connections() lists only strings this server
            // accepted.
            if (!accepts(connectionString)) return nullptr;
            state->connections.push_back(connectionString);
            // The connection string is recorded even when the open then fails.
            if (state->openFailure) throw *state->openFailure;
            return std::make_unique<RecordingBackend>(state);
        });
}

RecordingServer::~RecordingServer() { platform::Connection::SetBackendFactory({}); }

void RecordingServer::answer(const std::string& sql, platform::ResultSet result) {
    answer(exactly(sql), std::move(result));
}

void RecordingServer::answer(SqlMatcher matches, platform::ResultSet result) {
    state_->scripts.push_back({std::move(matches), std::move(result)});
}

// affects has only an exact-text form; a row count cannot be scripted by matcher.
void RecordingServer::affects(const std::string& sql, long rows) { state_->scripts.push_back({exactly(sql), rows}); }

void RecordingServer::fail(const std::string& sql, platform::Error error) { fail(exactly(sql), std::move(error)); }

void RecordingServer::fail(SqlMatcher matches, platform::Error error) {
    state_->scripts.push_back({std::move(matches), std::move(error)});
}

void RecordingServer::failOpen(platform::Error error) { state_->openFailure = std::move(error); }

const std::vector<std::string>& RecordingServer::statements() const { return state_->statements; }

const std::vector<std::string>& RecordingServer::transcript() const { return state_->transcript; }

const std::vector<std::string>& RecordingServer::connections() const { return state_->connections; }

platform::ResultSet table(const std::vector<std::string>& columns, std::vector<std::vector<platform::Variant>> rows) {
    platform::ResultSet result;
    // Every column is typed adVarWChar with size 255, whatever the row values hold, and rows are
    // not checked against the number of columns.
    for (const std::string& name : columns) result.columns.push_back({name, platform::adVarWChar, 255});
    result.rows = std::move(rows);
    return result;
}

platform::Error sqlServerError(const std::string& sqlState, long nativeError, const std::string& message) {
    // Wraps one diagnostic record, whose message carries the driver and server tags, under the SQL
    // Server OLE DB provider's source name.
    return platform::Error::fromDiagnostics({{sqlState, nativeError, "[FreeTDS][SQL Server]" + message}},
                                            "Microsoft OLE DB Provider for SQL Server");
}

}  // namespace testsupport
