#pragma once
// A stand-in SQL Server for tests of engine code 3: it records every statement
// text a Connection sends, in order, and answers queries from scripted result
// tables and scripted failures, so SQL Server statements are tested as exact
// text. While a RecordingServer is installed, every Connection opened on a
// SQL Server connection string ("Provider=SQLOLEDB...") talks to it; other
// strings (the MariaDB DSNs, the Jet catalog) open their real providers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ConnectionBackend.h"
#include "platform/Error.h"

namespace testsupport {

using SqlMatcher = std::function<bool(const std::string& sql)>;

class RecordingServer {
public:
    // Installs the server for connection strings that `accepts` (default: SQL Server strings).
    explicit RecordingServer(SqlMatcher accepts = {});
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    // Scripts, tried in the order they were given; the first that matches answers.
    void answer(const std::string& sql, platform::ResultSet result);
    void answer(SqlMatcher matches, platform::ResultSet result);
    void affects(const std::string& sql, long rows);
    void fail(const std::string& sql, platform::Error error);
    void fail(SqlMatcher matches, platform::Error error);
    // An open that fails (a server that is down, a login refused).
    void failOpen(platform::Error error);

    // Every statement and query text, in the order sent (failed ones too).
    const std::vector<std::string>& statements() const;
    // The same with the transactions' starts and ends among them, as the lines
    // "BEGIN TRANSACTION", "COMMIT TRANSACTION" and "ROLLBACK TRANSACTION".
    const std::vector<std::string>& transcript() const;
    // The connection strings opened, in order.
    const std::vector<std::string>& connections() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// A result table of text columns: table({"NAME"}, {{"a"}, {"b"}}).
platform::ResultSet table(const std::vector<std::string>& columns, std::vector<std::vector<platform::Variant>> rows);

// A failure as SQL Server's provider reports it.
platform::Error sqlServerError(const std::string& sqlState, long nativeError, const std::string& message);

}  // namespace testsupport
