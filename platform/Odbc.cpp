#include "platform/Odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace platform::odbc {
namespace {

SQLHENV environment() {
    static SQLHENV env = [] {
        SQLHENV handle = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
            throw Error(-2147467259, "The ODBC driver manager could not be initialised.", "ODBC");
        }
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    return env;
}

std::vector<Diagnostic> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<Diagnostic> records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR message[2048] = {0};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        records.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
    return records;
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& source) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw Error::fromDiagnostics(diagnostics(handleType, handle), source);
}

SQLCHAR* text(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

void disconnect(SQLHDBC dbc) {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// The sessions that closed connections leave for the next opening of the same
// connection string, as the platform's session pooling kept them: a run opens
// and closes the same data source dozens of times, and a new session costs a
// login, the driver's own set-up statements and, while no other session holds
// it, loading the driver again.
//
// Sessions are kept only while someone keeps them (an update run): a data
// source names its server, database, user and password in odbc.ini, outside
// the connection string, so a session kept past the run could serve a data
// source that now names another database or refuses the password.
//
// A session is kept only in auto-commit with no transaction open (closing
// rolls one back first), and only from the MariaDB driver, which answers the
// checks of OdbcConnection::readyAgain by asking the server. Before it is
// handed out again it must prove alive and still on its database. A session
// that fails is disconnected and a new one connects, so an opening fails
// exactly as it would have without the pool.
class SessionPool {
public:
    ~SessionPool() {
        std::lock_guard guard(lock_);
        closeIdle();
    }

    // A kept session of the connection string, the last one kept, or
    // SQL_NULL_HDBC; whether it is still good is for its new connection to prove.
    SQLHDBC take(const std::string& connectionString) {
        std::lock_guard guard(lock_);
        dropExpired();
        auto found = std::find_if(idle_.rbegin(), idle_.rend(),
                                  [&](const Idle& idle) { return idle.connectionString == connectionString; });
        if (found == idle_.rend()) return SQL_NULL_HDBC;
        SQLHDBC dbc = found->dbc;
        idle_.erase(std::next(found).base());
        return dbc;
    }

    // Keeps the session while someone keeps sessions; disconnects it otherwise.
    void keepOrEnd(const std::string& connectionString, SQLHDBC dbc) {
        std::lock_guard guard(lock_);
        if (keepers_ == 0) {
            disconnect(dbc);
            return;
        }
        dropExpired();
        if (idle_.size() >= kMostIdle) {
            disconnect(idle_.front().dbc);
            idle_.erase(idle_.begin());
        }
        idle_.push_back({connectionString, dbc, std::chrono::steady_clock::now()});
    }

    void beginKeeping() {
        std::lock_guard guard(lock_);
        ++keepers_;
    }

    void endKeeping() {
        std::lock_guard guard(lock_);
        if (keepers_ > 0 && --keepers_ == 0) closeIdle();
    }

    // Whether sessions of this driver may be kept (see above).
    static bool keepsSessionsOf(SQLHDBC dbc) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, name, sizeof name, &length))) return false;
        return std::string_view(reinterpret_cast<char*>(name)).starts_with("libmaodbc");
    }

private:
    // As the platform's pool: a session idle for a minute is closed.
    static constexpr std::chrono::seconds kIdleLimit{60};
    static constexpr size_t kMostIdle = 4;

    struct Idle {
        std::string connectionString;
        SQLHDBC dbc;
        std::chrono::steady_clock::time_point since;
    };

    void closeIdle() {
        for (const Idle& idle : idle_) disconnect(idle.dbc);
        idle_.clear();
    }

    void dropExpired() {
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(idle_, [&](const Idle& idle) {
            if (now - idle.since < kIdleLimit) return false;
            disconnect(idle.dbc);
            return true;
        });
    }

    std::mutex lock_;
    std::vector<Idle> idle_;
    int keepers_ = 0;
};

SessionPool& sessionPool() {
    static SessionPool pool;
    return pool;
}

// The database the session is on, as the driver follows it; empty when none.
std::string currentDatabase(SQLHDBC dbc) {
    SQLCHAR database[256] = {0};
    SQLINTEGER length = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, database, sizeof database, &length))) return {};
    return reinterpret_cast<char*>(database);
}

// Whether a kept session is alive and still on its database: the driver
// selects the database again; a session without one is pinged.
bool aliveOnItsDatabase(SQLHDBC dbc) {
    const std::string database = currentDatabase(dbc);
    if (!database.empty()) return SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, text(database), SQL_NTS));
    SQLUINTEGER dead = SQL_CD_TRUE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_FALSE;
}

// Whether the driver reports the session dead. FreeTDS answers from the
// state the failure left; the MariaDB driver asks the server.
bool sessionDead(SQLHDBC dbc) {
    SQLUINTEGER dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

// A failure the driver gives no reason for: FreeTDS reports a connection the
// server reset in the middle of a statement as HY000 "Unknown error", number 0.
bool unexplained(const std::vector<Diagnostic>& records) {
    return records.empty() || (records.front().sqlState == "HY000" && records.front().nativeError == 0);
}

// How a column's values are fetched and what ADO calls its type.
enum class Fetch { Text, Binary, Bool, Byte, Int16, Int32, Int64, UInt64, Double, Decimal, Date, Time, Timestamp };

struct Column {
    ColumnInfo info;
    Fetch fetch = Fetch::Text;
};

struct TypeMapping {
    int adoType;
    Fetch fetch;
    long fixedSize;  // 0: the column size the driver reports
};

TypeMapping mapType(SQLSMALLINT sqlType, bool isUnsigned, const std::string& typeName) {
    switch (sqlType) {
        case SQL_CHAR: return {adChar, Fetch::Text, 0};
        case SQL_VARCHAR: return {adVarChar, Fetch::Text, 0};
        case SQL_LONGVARCHAR: return {adLongVarChar, Fetch::Text, 0};
        case SQL_WCHAR: return {adWChar, Fetch::Text, 0};
        case SQL_WVARCHAR: return {adVarWChar, Fetch::Text, 0};
        case SQL_WLONGVARCHAR: return {adLongVarWChar, Fetch::Text, 0};
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            if (typeName == "money" || typeName == "smallmoney") return {adCurrency, Fetch::Decimal, 8};
            return {adNumeric, Fetch::Decimal, 0};
        case SQL_BIT: return {adBoolean, Fetch::Bool, 2};
        case SQL_TINYINT: return isUnsigned ? TypeMapping{adUnsignedTinyInt, Fetch::Byte, 1}
                                            : TypeMapping{adTinyInt, Fetch::Int16, 1};
        case SQL_SMALLINT: return isUnsigned ? TypeMapping{adUnsignedSmallInt, Fetch::Int32, 2}
                                             : TypeMapping{adSmallInt, Fetch::Int16, 2};
        case SQL_INTEGER: return isUnsigned ? TypeMapping{adUnsignedInt, Fetch::Int64, 4}
                                            : TypeMapping{adInteger, Fetch::Int32, 4};
        case SQL_BIGINT: return isUnsigned ? TypeMapping{adUnsignedBigInt, Fetch::UInt64, 8}
                                           : TypeMapping{adBigInt, Fetch::Int64, 8};
        case SQL_REAL: return {adSingle, Fetch::Double, 4};
        case SQL_FLOAT:
        case SQL_DOUBLE: return {adDouble, Fetch::Double, 8};
        case SQL_TYPE_DATE:
        case SQL_DATE: return {adDBDate, Fetch::Date, 6};
        case SQL_TYPE_TIME:
        case SQL_TIME: return {adDBTime, Fetch::Time, 6};
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return {adDBTimeStamp, Fetch::Timestamp, 16};
        case SQL_BINARY: return {adBinary, Fetch::Binary, 0};
        case SQL_VARBINARY: return {adVarBinary, Fetch::Binary, 0};
        case SQL_LONGVARBINARY: return {adLongVarBinary, Fetch::Binary, 0};
        default: return {adVarChar, Fetch::Text, 0};
    }
}

class Statement {
public:
    Statement(SQLHDBC dbc, long queryTimeout, const std::string& source) : dbc_(dbc), source_(source) {
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, source_);
        if (queryTimeout > 0) {
            // Drivers that cannot limit a statement refuse the attribute; the statement then runs unlimited.
            SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(queryTimeout)), 0);
        }
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs the text; false when the statement reported SQL_NO_DATA (it touched no row).
    bool run(const std::string& sql) {
        SQLRETURN rc = SQLExecDirect(stmt_, text(sql), SQL_NTS);
        checkStatement(rc);
        return rc != SQL_NO_DATA;
    }

    long rowCount() {
        SQLLEN rows = -1;
        checkStatement(SQLRowCount(stmt_, &rows));
        return static_cast<long>(rows);
    }

    // Goes to the next result; false when there is none.
    bool nextResult() {
        SQLRETURN rc = SQLMoreResults(stmt_);
        checkStatement(rc);
        return rc != SQL_NO_DATA;
    }

    SQLSMALLINT columnCount() {
        SQLSMALLINT count = 0;
        checkStatement(SQLNumResultCols(stmt_, &count));
        return count;
    }

    Column describe(SQLUSMALLINT index) {
        SQLCHAR name[512] = {0};
        SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        checkStatement(SQLDescribeCol(stmt_, index, name, sizeof name, &nameLength, &sqlType, &size, &decimals,
                                      &nullable));
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttribute(stmt_, index, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLCHAR typeName[128] = {0};
        SQLSMALLINT typeNameLength = 0;
        SQLColAttribute(stmt_, index, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameLength, nullptr);

        TypeMapping mapping = mapType(sqlType, isUnsigned == SQL_TRUE, reinterpret_cast<char*>(typeName));
        Column column;
        column.info.name = reinterpret_cast<char*>(name);
        column.info.type = mapping.adoType;
        column.info.definedSize = mapping.fixedSize != 0 ? mapping.fixedSize
                                                         : static_cast<long>(size > LONG_MAX ? LONG_MAX : size);
        column.fetch = mapping.fetch;
        return column;
    }

    bool fetch() {
        SQLRETURN rc = SQLFetch(stmt_);
        checkStatement(rc);
        return rc != SQL_NO_DATA;
    }

    Variant value(SQLUSMALLINT index, Fetch fetch) {
        switch (fetch) {
            case Fetch::Text: return chunks(index, SQL_C_CHAR, 1);
            case Fetch::Binary: return chunks(index, SQL_C_BINARY, 0);
            case Fetch::Bool: return fixed<unsigned char>(index, SQL_C_BIT, [](unsigned char b) { return b != 0; });
            case Fetch::Byte:
                return fixed<SQLBIGINT>(index, SQL_C_SBIGINT, [](SQLBIGINT n) { return static_cast<std::uint8_t>(n); });
            case Fetch::Int16:
                return fixed<SQLBIGINT>(index, SQL_C_SBIGINT, [](SQLBIGINT n) { return static_cast<std::int16_t>(n); });
            case Fetch::Int32:
                return fixed<SQLBIGINT>(index, SQL_C_SBIGINT, [](SQLBIGINT n) { return static_cast<std::int32_t>(n); });
            case Fetch::Int64:
                return fixed<SQLBIGINT>(index, SQL_C_SBIGINT, [](SQLBIGINT n) { return static_cast<std::int64_t>(n); });
            case Fetch::UInt64: return fixed<SQLUBIGINT>(index, SQL_C_UBIGINT, unsignedValue);
            case Fetch::Double: return fixed<double>(index, SQL_C_DOUBLE, [](double d) { return d; });
            case Fetch::Decimal: return decimal(index);
            case Fetch::Date:
                return fixed<SQL_DATE_STRUCT>(index, SQL_C_TYPE_DATE, [](const SQL_DATE_STRUCT& d) {
                    return DateTime{d.year, d.month, d.day, 0, 0, 0};
                });
            case Fetch::Time:
                return fixed<SQL_TIME_STRUCT>(index, SQL_C_TYPE_TIME, [](const SQL_TIME_STRUCT& t) {
                    return DateTime{1899, 12, 30, t.hour, t.minute, t.second};
                });
            case Fetch::Timestamp:
                return fixed<SQL_TIMESTAMP_STRUCT>(index, SQL_C_TYPE_TIMESTAMP, [](const SQL_TIMESTAMP_STRUCT& t) {
                    return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
                });
        }
        return Null{};
    }

private:
    // A failure that does not say why is a lost connection when the driver finds its session dead.
    void checkStatement(SQLRETURN rc) {
        if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
        std::vector<Diagnostic> records = diagnostics(SQL_HANDLE_STMT, stmt_);
        const bool dead = unexplained(records) && sessionDead(dbc_);
        throw Error::fromDiagnostics(std::move(records), source_, dead);
    }

    static Variant unsignedValue(SQLUBIGINT n) {
        if (n <= static_cast<SQLUBIGINT>(INT64_MAX)) return static_cast<std::int64_t>(n);
        return Decimal{std::to_string(n)};
    }

    template <typename T, typename Convert>
    Variant fixed(SQLUSMALLINT index, SQLSMALLINT cType, Convert convert) {
        T raw{};
        SQLLEN indicator = 0;
        checkStatement(SQLGetData(stmt_, index, cType, &raw, sizeof raw, &indicator));
        if (indicator == SQL_NULL_DATA) return Null{};
        return Variant(convert(raw));
    }

    Variant decimal(SQLUSMALLINT index) {
        Variant digits = chunks(index, SQL_C_CHAR, 1);
        if (isNull(digits)) return digits;
        return makeDecimal(std::get<std::string>(digits));
    }

    // Reads a text (terminator 1) or binary (terminator 0) value of any length piece by piece.
    Variant chunks(SQLUSMALLINT index, SQLSMALLINT cType, size_t terminator) {
        std::string data;
        std::vector<char>& buffer = buffer_;
        const size_t room = buffer.size() - terminator;
        for (;;) {
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(stmt_, index, cType, buffer.data(), static_cast<SQLLEN>(buffer.size()),
                                      &indicator);
            if (rc == SQL_NO_DATA) break;
            checkStatement(rc);
            if (indicator == SQL_NULL_DATA) return Null{};
            size_t got = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room
                             ? room
                             : static_cast<size_t>(indicator);
            data.append(buffer.data(), got);
            if (rc == SQL_SUCCESS) break;
        }
        if (cType == SQL_C_BINARY) return Bytes(data.begin(), data.end());
        return data;
    }

    SQLHDBC dbc_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    std::string source_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);  // one piece of a long value
};

class OdbcConnection : public ConnectionBackend {
public:
    // poolKey: the connection string under which the session is kept when it
    // closes; empty when it is disconnected instead.
    OdbcConnection(SQLHDBC dbc, ConnectOptions options, std::string poolKey, bool kept = false)
        : dbc_(dbc), options_(std::move(options)), poolKey_(std::move(poolKey)), kept_(kept) {}
    ~OdbcConnection() override { close(); }

    bool newSession() const override { return !kept_; }
    void neverKeep() override { poolKey_.clear(); }

    // Puts a new session in the mode the connection asks for. A session it
    // fails on is never kept; the failure rises.
    void setUp() {
        if (setsMode()) runSetUp("SET SESSION sql_mode='" + options_.mySqlSessionMode + "'");
    }

    // Whether a kept session handed out again can serve: alive, still on its
    // database (which may have been dropped meanwhile) and set up as a new
    // one. Where the mode is set, one statement proves all three: it sets the
    // mode read from the server's list of databases, which lacks a dropped
    // one, and the server refuses a NULL mode. A session that cannot serve
    // ends with its connection.
    bool readyAgain() {
        try {
            if (setsMode() && !currentDatabase(dbc_).empty()) {
                runSetUp("SET SESSION sql_mode=(SELECT '" + options_.mySqlSessionMode +
                         "' FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=DATABASE())");
                return true;
            }
            if (aliveOnItsDatabase(dbc_)) {
                setUp();
                return true;
            }
        } catch (const Error&) {
            // Not good any more: a new session is opened instead.
        }
        poolKey_.clear();
        return false;
    }

    long execute(const std::string& sql) override {
        Statement statement(session(), options_.queryTimeout, options_.source);
        if (!statement.run(sql)) return 0;
        long rows = statement.rowCount();
        while (statement.nextResult()) {
            // Later results of a batch or a procedure can carry its errors.
        }
        return rows;
    }

    ResultSet query(const std::string& sql) override {
        Statement statement(session(), options_.queryTimeout, options_.source);
        if (!statement.run(sql)) return {};
        // A procedure may report row counts before its rows; the rows are the first result with columns.
        SQLSMALLINT count = statement.columnCount();
        while (count == 0) {
            if (!statement.nextResult()) return {};
            count = statement.columnCount();
        }
        std::vector<Column> columns;
        ResultSet result;
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            columns.push_back(statement.describe(i));
            result.columns.push_back(columns.back().info);
        }
        while (statement.fetch()) {
            std::vector<Variant>& row = result.rows.emplace_back();
            for (SQLUSMALLINT i = 1; i <= count; ++i) row.push_back(statement.value(i, columns[i - 1].fetch));
        }
        return result;
    }

    void beginTransaction() override {
        setAutoCommit(session(), false);
        inTransaction_ = true;
    }

    // A commit is a COMMIT and then the switch back to auto-commit, each
    // checked, so a commit the server refuses reads as the failure it is (a
    // server whose commit fails rolls the transaction back, and a later COMMIT
    // would succeed on an empty one). Nothing of a transaction whose end
    // failed stays: a failed commit is rolled back. Auto-commit is never
    // switched on over a transaction a rollback could not undo, and never
    // left off for statements nobody will commit: where either would happen
    // the session is ended instead (the server then undoes what is open), and
    // what the connection runs afterwards fails as on a closed connection.
    void endTransaction(bool commit) override {
        SQLHDBC dbc = session();
        inTransaction_ = false;
        const bool ended = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK));
        if (ended && SQL_SUCCEEDED(trySetAutoCommit(dbc, true))) return;
        std::vector<Diagnostic> failure = diagnostics(SQL_HANDLE_DBC, dbc);
        const bool undone = !ended && commit && SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK)) &&
                            SQL_SUCCEEDED(trySetAutoCommit(dbc, true));
        if (!undone) end();
        throw Error::fromDiagnostics(std::move(failure), options_.source);
    }

    // An open transaction is rolled back; the session then goes back to the
    // pool when it is back in auto-commit, and is ended otherwise.
    void close() override {
        if (dbc_ == SQL_NULL_HDBC) return;
        if (inTransaction_) {
            inTransaction_ = false;
            if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK)) ||
                !SQL_SUCCEEDED(trySetAutoCommit(dbc_, true))) {
                poolKey_.clear();
            }
        }
        if (poolKey_.empty()) {
            end();
        } else {
            sessionPool().keepOrEnd(poolKey_, dbc_);
            dbc_ = SQL_NULL_HDBC;
        }
    }

private:
    bool setsMode() const { return !options_.mySqlSessionMode.empty() && isMySqlServer(dbc_); }

    void runSetUp(const std::string& sql) {
        try {
            execute(sql);
        } catch (...) {
            poolKey_.clear();
            throw;
        }
    }

    static bool isMySqlServer(SQLHDBC dbc) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length))) return false;
        std::string_view dbms(reinterpret_cast<char*>(name));
        return dbms.find("MySQL") != std::string_view::npos || dbms.find("MariaDB") != std::string_view::npos;
    }

    // The live session; a connection whose session was ended fails as a closed one.
    SQLHDBC session() const {
        if (dbc_ == SQL_NULL_HDBC) throw adoError(ado::adErrObjectClosed, options_.source);
        return dbc_;
    }

    void end() {
        disconnect(dbc_);
        dbc_ = SQL_NULL_HDBC;
    }

    static SQLRETURN trySetAutoCommit(SQLHDBC dbc, bool on) {
        auto value = static_cast<std::intptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
        return SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER);
    }

    // A session whose auto-commit could not be set is in a state nobody can tell: it is never kept.
    void setAutoCommit(SQLHDBC dbc, bool on) {
        SQLRETURN rc = trySetAutoCommit(dbc, on);
        if (!SQL_SUCCEEDED(rc)) poolKey_.clear();
        check(rc, SQL_HANDLE_DBC, dbc, options_.source);
    }

    SQLHDBC dbc_;
    ConnectOptions options_;
    std::string poolKey_;
    bool kept_;  // handed out again from the sessions kept
    bool inTransaction_ = false;
};

SQLHDBC newSession(const std::string& connectionString, const ConnectOptions& options) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    check(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc), SQL_HANDLE_ENV, environment(), options.source);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(options.loginTimeout)), 0);
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, text(connectionString), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        Error error = Error::fromDiagnostics(diagnostics(SQL_HANDLE_DBC, dbc), options.source);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw error;
    }
    return dbc;
}

}  // namespace

std::unique_ptr<ConnectionBackend> connect(const std::string& connectionString, const ConnectOptions& options) {
    if (!options.ownSession) {
        while (SQLHDBC kept = sessionPool().take(connectionString)) {
            auto connection = std::make_unique<OdbcConnection>(kept, options, connectionString, true);
            // A kept session that cannot serve ends with its connection; the next one is tried.
            if (connection->readyAgain()) return connection;
        }
    }
    SQLHDBC dbc = newSession(connectionString, options);
    const bool keeps = !options.ownSession && SessionPool::keepsSessionsOf(dbc);
    auto connection = std::make_unique<OdbcConnection>(dbc, options, keeps ? connectionString : std::string());
    connection->setUp();
    return connection;
}

void beginKeepingSessions() { sessionPool().beginKeeping(); }

void endKeepingSessions() { sessionPool().endKeeping(); }

namespace {

// Walks a driver-manager listing (SQLDataSources, SQLDrivers): first, then next.
template <typename Call>
std::vector<std::string> listing(Call call) {
    std::vector<std::string> names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[1024] = {0};
        SQLCHAR description[1024] = {0};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        SQLRETURN rc = call(direction, name, &nameLength, description, &descriptionLength);
        if (!SQL_SUCCEEDED(rc)) break;
        names.emplace_back(reinterpret_cast<char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

}  // namespace

std::vector<std::string> dataSources() {
    return listing([](SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT* nameLength, SQLCHAR* description,
                      SQLSMALLINT* descriptionLength) {
        return SQLDataSources(environment(), direction, name, 1024, nameLength, description, 1024, descriptionLength);
    });
}

bool driverRegistered(const std::string& name) {
    auto drivers = listing([](SQLUSMALLINT direction, SQLCHAR* driver, SQLSMALLINT* driverLength,
                              SQLCHAR* attributes, SQLSMALLINT* attributesLength) {
        return SQLDrivers(environment(), direction, driver, 1024, driverLength, attributes, 1024, attributesLength);
    });
    for (const std::string& driver : drivers) {
        if (driver == name) return true;
    }
    return false;
}

}  // namespace platform::odbc
