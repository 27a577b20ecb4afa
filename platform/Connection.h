#pragma once
// An ADO-shaped connection: set its properties, Open it on a connection
// string, Execute statements (one per call), Close it. Failures raise
// platform::Error with the numbers ADO shows (see Error.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ConnectionBackend.h"
#include "platform/Error.h"

namespace platform {

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8 };
enum ExecuteOptionEnum { adExecuteNoRecords = 128 };

class Connection {
public:
    // Plain settings, read when the connection opens. A time-out of 0 means no limit.
    std::string ConnectionString;
    long ConnectionTimeout = 15;
    long CommandTimeout = 30;
    CursorLocationEnum CursorLocation = adUseServer;  // kept; both locations read whole results
    // A session of its own: a new one, never one another connection left, and
    // ended when this connection closes, even while sessions are kept. For a
    // session that holds something of the server's (a lock) and must let go of
    // it when the connection ends.
    bool OwnSession = false;

    Connection() = default;
    ~Connection();
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A non-empty connectionString replaces ConnectionString first.
    void Open(const std::string& connectionString = {}, const std::string& userId = {},
              const std::string& password = {});
    // Runs one statement; returns the rows it affected (-1 when the provider cannot tell).
    long Execute(const std::string& commandText, long options = adCmdText);
    void Close();
    // One transaction at a time, as the SQL Server provider allows: BeginTrans
    // starts it (level 1), CommitTrans keeps its statements, RollbackTrans
    // undoes them; closing the connection rolls back an open one.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    ObjectStateEnum State() const { return backend_ ? adStateOpen : adStateClosed; }
    // The provider's records of the last provider failure, first to last.
    const std::vector<Error>& Errors() const { return errors_; }

    // Test seam: while set, Open offers every connection string to the
    // factory first; a null result lets the real providers open it.
    using BackendFactory = std::function<std::unique_ptr<ConnectionBackend>(const std::string& connectionString)>;
    static void SetBackendFactory(BackendFactory factory);

    // Test seam: while set, called with each statement's text right after the
    // server has run it (before Execute returns). A test stops a run there by
    // throwing something that is not a platform::Error, as a run killed after
    // that statement would stop. No effect unless a test sets it.
    using StatementHook = std::function<void(const std::string& commandText)>;
    static void SetAfterStatementHook(StatementHook hook);

    // A count of what the process's connections have sent (statements,
    // queries, transaction ends, closes), failures included: an answer read
    // from a server while the count has not moved since cannot have been
    // changed by this process in between.
    static unsigned long long SentCount();

private:
    friend class Recordset;
    ResultSet query(const std::string& sql);
    template <typename Call>
    auto keepingProviderErrors(Call call) -> decltype(call());
    void endTransaction(bool commit);

    void claimSession();

    std::unique_ptr<ConnectionBackend> backend_;
    bool inTransaction_ = false;
    std::vector<Error> errors_;
};

// While one lives on a thread, every connection opened there on
// `connectionString` that gets a new session (not one a closed connection
// left for it, and not a session of its own) is handed to `claim` before Open
// returns: an update run claims each session it will write on. A claim that
// raises ends the session, which is never kept, and its error rises from Open.
// An empty claim claims nothing, whatever an outer one on the thread claims.
class ClaimedSessions {
public:
    using Claim = std::function<void(Connection&)>;
    ClaimedSessions(std::string connectionString, Claim claim);
    ~ClaimedSessions();
    ClaimedSessions(const ClaimedSessions&) = delete;
    ClaimedSessions& operator=(const ClaimedSessions&) = delete;

private:
    friend class Connection;
    // The claim for a connection on this string, if any.
    static const Claim* claimFor(const std::string& connectionString);

    std::string connectionString_;
    Claim claim_;
    const ClaimedSessions* previous_;
};

// While one lives, a closed connection to a MySQL server leaves its session
// for the next opening of the same connection string, which saves a login
// each time a run opens its data source again. When the last one ends, every
// session kept is closed, so the next run (or the next look at a data source)
// reads the data source as it is then: its server, database and password.
class KeptSessions {
public:
    KeptSessions();
    ~KeptSessions();
    KeptSessions(const KeptSessions&) = delete;
    KeptSessions& operator=(const KeptSessions&) = delete;
};

}  // namespace platform
