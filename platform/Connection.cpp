/*
 * Connection's lifecycle runs over one ConnectionBackend: Open takes a backend from the test
 * factory or from openProvider, then may hand a new shared session to the claim of this thread's
 * innermost ClaimedSessions. Execute, query and the transaction calls forward to that backend.
 * Each of these calls, and each close, bumps a process-wide counter before it sends, so failed
 * sends are counted too. keepingProviderErrors wraps the backend calls: when an Error carries
 * diagnostics, it rebuilds errors_ from them and then rethrows the same Error.
 */
#include "platform/Connection.h"

#include <atomic>

#include "platform/Odbc.h"
#include "platform/Providers.h"

namespace platform {
namespace {

const char* const kSource = "ADODB.Connection";

// The OLE DB results ADO raises for transactions out of turn.
constexpr long kNoTransaction = -2147168242;       // XACT_E_NOTRANSACTION
constexpr long kTransactionExists = -2147168237;   // XACT_E_XTIONEXISTS

// Function-local statics are built on first use and are shared by every connection on every
// thread.
Connection::BackendFactory& backendFactory() {
    static Connection::BackendFactory factory;
    return factory;
}

Connection::StatementHook& afterStatementHook() {
    static Connection::StatementHook hook;
    return hook;
}

std::atomic<unsigned long long>& sentCount() {
    static std::atomic<unsigned long long> count{0};
    return count;
}

// Relaxed ordering is enough because only the count itself is read; no other data is published
// through it.
void countSending() { sentCount().fetch_add(1, std::memory_order_relaxed); }

// The innermost live ClaimedSessions on this thread, or null when none lives.
thread_local const ClaimedSessions* sessionClaim = nullptr;

}  // namespace

unsigned long long Connection::SentCount() { return sentCount().load(std::memory_order_relaxed); }

void Connection::SetAfterStatementHook(StatementHook hook) { afterStatementHook() = std::move(hook); }

// Errors from close are swallowed so that a destructor never throws; the close still counts as
// sent.
Connection::~Connection() {
    if (backend_) {
        countSending();
        try {
            backend_->close();
        } catch (const Error&) {
            // Releasing a connection never fails for its owner.
        }
    }
}

void Connection::SetBackendFactory(BackendFactory factory) { backendFactory() = std::move(factory); }

template <typename Call>
auto Connection::keepingProviderErrors(Call call) -> decltype(call()) {
    try {
        return call();
    } catch (const Error& error) {
        // An Error without diagnostics leaves errors_ as the previous failure left it.
        if (!error.Diagnostics().empty()) {
            errors_.clear();
            for (const Diagnostic& record : error.Diagnostics()) {
                errors_.emplace_back(adoNumberForSqlState(record.sqlState), record.message, error.Source(),
                                     record.sqlState, record.nativeError);
            }
        }
        throw;
    }
}

void Connection::Open(const std::string& connectionString, const std::string& userId, const std::string& password) {
    // This fails before ConnectionString or any other state changes.
    if (backend_) throw adoError(ado::adErrObjectOpen, kSource);
    if (!connectionString.empty()) ConnectionString = connectionString;
    backend_ = keepingProviderErrors([&]() -> std::unique_ptr<ConnectionBackend> {
        if (backendFactory()) {
            // A factory that returns null lets the string fall through to the real providers.
            if (auto backend = backendFactory()(ConnectionString)) return backend;
        }
        return openProvider(ConnectionString, {ConnectionTimeout, CommandTimeout, userId, password, OwnSession});
    });
    // The claim runs only after backend_ is set, so it can Execute on this connection; OwnSession
    // connections and reused sessions are never claimed.
    if (!OwnSession && backend_->newSession()) claimSession();
}

void Connection::claimSession() {
    const ClaimedSessions::Claim* claim = ClaimedSessions::claimFor(ConnectionString);
    if (!claim) return;
    try {
        (*claim)(*this);
    } catch (...) {
        // A session the run could not claim is never used again.
        std::unique_ptr<ConnectionBackend> backend = std::move(backend_);
        inTransaction_ = false;
        backend->neverKeep();
        countSending();
        try {
            backend->close();
        } catch (const Error&) {
            // The claim's failure is what the caller hears of.
        }
        throw;
    }
}

long Connection::Execute(const std::string& commandText, long options) {
    (void)options;  // the text is always a command; its rows are never wanted here
    if (!backend_) throw adoError(ado::adErrObjectClosed, kSource);
    countSending();
    // The hook runs only after a successful execute; a failing statement throws past it.
    const long affected = keepingProviderErrors([&] { return backend_->execute(commandText); });
    if (afterStatementHook()) afterStatementHook()(commandText);
    return affected;
}

ResultSet Connection::query(const std::string& sql) {
    // Reported as a Recordset error because only Recordset, as a friend, reaches query.
    if (!backend_) throw adoError(ado::adErrInvalidConnection, "ADODB.Recordset");
    countSending();
    return keepingProviderErrors([&] { return backend_->query(sql); });
}

void Connection::Close() {
    if (!backend_) throw adoError(ado::adErrObjectClosed, kSource);
    // Moving the backend out first leaves the connection closed even when close throws, and that
    // error reaches the caller.
    std::unique_ptr<ConnectionBackend> backend = std::move(backend_);
    inTransaction_ = false;
    countSending();
    backend->close();
}

long Connection::BeginTrans() {
    if (!backend_) throw adoError(ado::adErrObjectClosed, kSource);
    if (inTransaction_) throw Error(kTransactionExists, "Only one transaction can be active on this session.", kSource);
    countSending();
    // The flag is set only after the provider has begun, so a failed begin leaves no transaction
    // recorded.
    keepingProviderErrors([&] { backend_->beginTransaction(); });
    inTransaction_ = true;
    return 1;
}

void Connection::CommitTrans() { endTransaction(true); }

void Connection::RollbackTrans() { endTransaction(false); }

void Connection::endTransaction(bool commit) {
    if (!backend_) throw adoError(ado::adErrObjectClosed, kSource);
    if (!inTransaction_) throw Error(kNoTransaction, "No transaction is active.", kSource);
    // The flag is cleared before the provider call, so after a failed commit or rollback a second
    // attempt gets kNoTransaction.
    inTransaction_ = false;
    countSending();
    keepingProviderErrors([&] { backend_->endTransaction(commit); });
}

ClaimedSessions::ClaimedSessions(std::string connectionString, Claim claim)
    : connectionString_(std::move(connectionString)), claim_(std::move(claim)), previous_(sessionClaim) {
    // Instances stack per thread through previous_, so they must end in reverse order on the
    // thread that made them.
    sessionClaim = this;
}

ClaimedSessions::~ClaimedSessions() { sessionClaim = previous_; }

const ClaimedSessions::Claim* ClaimedSessions::claimFor(const std::string& connectionString) {
    // Only the innermost instance is asked: an empty claim or a different string returns null
    // without looking at outer ones.
    if (!sessionClaim || !sessionClaim->claim_ || sessionClaim->connectionString_ != connectionString) return nullptr;
    return &sessionClaim->claim_;
}

KeptSessions::KeptSessions() { odbc::beginKeepingSessions(); }

KeptSessions::~KeptSessions() { odbc::endKeepingSessions(); }

}  // namespace platform
