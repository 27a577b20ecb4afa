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

// Gives this process a data-source file of its own (a copy of the server's),
// so that data sources added by one test process are never seen or clobbered
// by another. Must run before the first ODBC call; the test main calls it.
void isolateDataSources();

// Runs SQL text (any number of statements) with the mariadb client as root.
// database may be empty. Throws with the client's error text on failure.
void runSql(std::string_view sql, std::string_view database = {});

// Runs one query with the mariadb client and returns its rows, tab-separated,
// one line per row, without column headers.
std::string querySql(std::string_view sql, std::string_view database = {});

// Adds a data source to this process's data-source file.
void addDataSource(std::string_view name, std::string_view database);

class ScratchDatabase {
public:
    // Creates a fresh database, runs seedSql in it and defines a data source
    // named like the database. Dropped again when the object goes.
    explicit ScratchDatabase(std::string_view seedSql = {});
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::string connectionString() const { return "DSN=" + name_; }
    void exec(std::string_view sql) const { runSql(sql, name_); }
    std::string query(std::string_view sql) const { return querySql(sql, name_); }

private:
    std::string name_;
};

}  // namespace testsupport
