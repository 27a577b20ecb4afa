// GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined in
// optimised builds; this file builds many such texts, so the false positive is
// silenced here rather than each concatenation rewritten.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "support/TestServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// An unset or empty variable throws with a hint, so a test that needs the server fails instead of
// passing without it.
std::string requireEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string("The MariaDB test server is not running (") + name +
                                 " is not set): run the tests with scripts/test");
    }
    return value;
}

// socket and port name the variables to read, so one function serves both servers; user, password,
// driver and data-source file come from the same variables for either. std::stoi throws when the
// port is not a number.
ServerInfo readServerInfo(const char* socket, const char* port) {
    ServerInfo info;
    info.socket = requireEnv(socket);
    info.port = std::stoi(requireEnv(port));
    info.user = requireEnv("MARIADB_TEST_USER");
    info.password = requireEnv("MARIADB_TEST_PASSWORD");
    info.driver = requireEnv("MARIADB_TEST_DRIVER");
    info.odbcIni = requireEnv("ODBCINI");
    return info;
}

// Wraps s in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen); for example it's becomes 'it'\''s'.
std::string shellQuote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs the mariadb client with sql on its standard input; returns what it printed.
std::string runClient(std::string_view sql, std::string_view database, std::string_view extraArgs,
                      const ServerInfo& s) {
    // The SQL goes through a temporary file redirected to the client's input. The file name
    // carries the process id and a random number, so concurrent processes keep their files apart.
    fs::path input = fs::temp_directory_path() /
                     ("sql-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()) + ".sql");
    std::ofstream(input, std::ios::binary) << sql;
    // Connects as root over the socket rather than as the suite administrator, so setup SQL has
    // full rights; --no-defaults keeps local option files from changing behaviour.
    std::string cmd = "mariadb --no-defaults --default-character-set=utf8mb4 -uroot --socket=" +
                      shellQuote(s.socket) + " " + std::string(extraArgs);
    if (!database.empty()) cmd += " " + shellQuote(database);
    // stderr is merged into the captured output, so the thrown message carries the client's error
    // text.
    cmd += " <" + shellQuote(input.string()) + " 2>&1";
    std::string output;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run the mariadb client");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    // The input file is removed before the exit status is checked, so a failing run also deletes
    // it.
    fs::remove(input);
    if (status != 0) {
        throw std::runtime_error("mariadb client failed: " + output + "\nSQL: " + std::string(sql.substr(0, 500)));
    }
    return output;
}

std::string newDatabaseName() {
    // The process id keeps names apart across parallel processes and the atomic counter keeps them
    // apart within one, giving names like t4242_1 and t4242_2.
    static std::atomic<int> counter{0};
    return "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

const ServerInfo& server() {
    // Read on the first call. If a variable is missing, the initialisation throws, and so does
    // every later call.
    static const ServerInfo info = readServerInfo("MARIADB_TEST_SOCKET", "MARIADB_TEST_PORT");
    return info;
}

const ServerInfo& caseSensitiveServer() {
    static const ServerInfo info = readServerInfo("MARIADB_CS_SOCKET", "MARIADB_CS_PORT");
    return info;
}

void isolateDataSources() {
    const char* shared = std::getenv("ODBCINI");
    // Does nothing without ODBCINI or without a running test server, so plain runs keep using the
    // shared file.
    if (shared == nullptr || std::getenv("MARIADB_TEST_SOCKET") == nullptr) return;
    fs::path own = fs::path(shared).parent_path() / ("odbc-" + std::to_string(getpid()) + ".ini");
    std::error_code ignored;
    // A failed copy is ignored, and ODBCINI is pointed at the copy regardless.
    fs::copy_file(shared, own, fs::copy_options::overwrite_existing, ignored);
    setenv("ODBCINI", own.c_str(), 1);
    // The atexit handler is a lambda with no captures, so the path lives in a static; the copy is
    // deleted when the process exits normally.
    static const std::string removeAtExit = own.string();
    std::atexit([] { std::error_code e; fs::remove(removeAtExit, e); });
}

void runSql(std::string_view sql, std::string_view database, const ServerInfo& on) {
    runClient(sql, database, "", on);
}

std::string querySql(std::string_view sql, std::string_view database, const ServerInfo& on) {
    return runClient(sql, database, "--batch --skip-column-names --raw", on);
}

// Lists the suite user's sessions on the database and kills them all in one client run. It then
// polls up to 100 times at 20 ms, about 2 seconds in all, until the list is empty. The return
// value is the number killed, even if some sessions outlive the wait.
int killConnections(std::string_view database, const ServerInfo& on) {
    const std::string sessions = "SELECT ID FROM information_schema.PROCESSLIST WHERE USER='" + on.user +
                                 "' AND DB='" + std::string(database) + "';";
    std::istringstream ids(querySql(sessions, {}, on));
    std::string kills;
    int killed = 0;
    // Each output line is one session id, and killed counts the lines read.
    for (std::string id; std::getline(ids, id); ++killed) kills += "KILL CONNECTION " + id + ";";
    if (killed == 0) return 0;
    runSql(kills, {}, on);
    for (int wait = 0; wait < 100 && !querySql(sessions, {}, on).empty(); ++wait) usleep(20000);
    return killed;
}

namespace {

// The data-source file without the section of that name.
std::string withoutSection(const std::string& file, std::string_view name) {
    std::ifstream in(file);
    std::string kept, line;
    const std::string heading = "[" + std::string(name) + "]";
    bool skipping = false;
    while (std::getline(in, line)) {
        // A heading line turns skipping on for the named section and off at any other heading;
        // lines before the first heading are kept.
        if (!line.empty() && line.front() == '[') skipping = line == heading;
        if (!skipping) kept += line + "\n";
    }
    return kept;
}

}  // namespace

void addDataSource(std::string_view name, std::string_view database, const DataSourceOptions& options) {
    const ServerInfo& s = options.on != nullptr ? *options.on : server();
    // The whole file is read, then rewritten with the named section removed and the new one
    // appended, so a replaced data source ends up last.
    std::string others = withoutSection(s.odbcIni, name);
    std::ofstream ini(s.odbcIni, std::ios::trunc);
    ini << others << "[" << name << "]\n"
        << "Driver   = " << s.driver << "\n"
        << "Server   = 127.0.0.1\n"
        << "Port     = " << s.port << "\n"
        << "Database = " << database << "\n"
        << "User     = " << s.user << "\n"
        << "Password = " << (options.password.empty() ? s.password : options.password) << "\n"
        << "CONN_TIMEOUT = 10\n";
    if (!options.initStatement.empty()) ini << "INITSTMT = " << options.initStatement << "\n";
    ini << "\n";
    // Write errors are checked only once, after everything has been streamed.
    if (!ini) throw std::runtime_error("cannot write the data-source file " + s.odbcIni);
}

ScratchDatabase::ScratchDatabase(std::string_view seedSql, const ServerInfo& on) : name_(newDatabaseName()), on_(on) {
    // The database is created from a session with no database selected. The seed SQL then runs
    // inside it before the data source is added.
    runSql("CREATE DATABASE " + name_ + " CHARACTER SET utf8mb4;", {}, on_);
    if (!seedSql.empty()) exec(seedSql);
    // on_ is passed so the data source points at the server the database was made on.
    addDataSource(name_, name_, {.on = &on_});
}

ScratchDatabase::~ScratchDatabase() {
    try {
        // A destructor must not throw, so a failed drop is swallowed.
        runSql("DROP DATABASE IF EXISTS " + name_ + ";", {}, on_);
    } catch (...) {
        // The server may already be gone; the data directory is thrown away anyway.
    }
}

}  // namespace testsupport
