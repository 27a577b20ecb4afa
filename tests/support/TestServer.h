#pragma once
// The throwaway MariaDB server that scripts/test starts, as the tests see it.
// Each test gets its own database and a data source of the same name (as the
// operator's window assumes), so `ctest -j` runs them side by side.

#include <string>
#include <string_view>

namespace testsupport {

struct ServerInfo {
    std::string socket;
    int port = 0;
    std::string user;      // the suite administrator the data sources connect as
    std::string password;
    std::string driver;    // the MariaDB driver's name in odbcinst.ini
    std::string odbcIni;   // this process's own data-source file
};

// The running test server. Throws std::runtime_error with a clear text when the
// test command did not start one: a test that needs the server fails, never skips.
const ServerInfo& server();

// The second server the test command starts, which keeps table names in the
// letter case they were created with (lower_case_table_names=0). Throws like server().
const ServerInfo& caseSensitiveServer();

// Gives this process a data-source file of its own (a copy of the server's),
// so that data sources added by one test process are never seen or clobbered
// by another. Must run before the first ODBC call; the test main calls it.
void isolateDataSources();

// Runs SQL text (any number of statements) with the mariadb client as root.
// database may be empty. Throws with the client's error text on failure.
void runSql(std::string_view sql, std::string_view database = {}, const ServerInfo& on = server());

// Runs one query with the mariadb client and returns its rows, tab-separated,
// one line per row, without column headers.
std::string querySql(std::string_view sql, std::string_view database = {}, const ServerInfo& on = server());

// Kills, from a session of its own, every session the suite administrator has
// open on the database (KILL CONNECTION, as a server that drops its clients
// does) and waits until the server has ended them. Returns how many it killed.
int killConnections(std::string_view database, const ServerInfo& on = server());

// What a data source holds besides its database.
struct DataSourceOptions {
    std::string password = {};       // empty: the suite administrator's own
    std::string initStatement = {};  // the driver's INITSTMT, run when it connects; empty: none
    const ServerInfo* on = nullptr;  // the server; null: server()
};

// Adds a data source to this process's data-source file; one of the same name
// is replaced, as an operator re-points a data source.
void addDataSource(std::string_view name, std::string_view database, const DataSourceOptions& options = {});

class ScratchDatabase {
public:
    // Creates a fresh database, runs seedSql in it and defines a data source
    // named like the database. Dropped again when the object goes.
    explicit ScratchDatabase(std::string_view seedSql = {}, const ServerInfo& on = server());
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::string connectionString() const { return "DSN=" + name_; }
    void exec(std::string_view sql) const { runSql(sql, name_, on_); }
    std::string query(std::string_view sql) const { return querySql(sql, name_, on_); }

private:
    std::string name_;
    const ServerInfo& on_;
};

}  // namespace testsupport
