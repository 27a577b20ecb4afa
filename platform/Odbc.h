#pragma once
// The ODBC driver manager (unixODBC) behind the data-access layer: a
// connection on an ODBC connection string, the data sources and the drivers
// it knows. Texts go through the ANSI calls as UTF-8: the MariaDB driver and
// FreeTDS (with ClientCharset=UTF-8) both send and return UTF-8 that way,
// whatever the process locale. A data source's keywords are read by
// platform/DataSourceFile.h.

#include <memory>
#include <string>
#include <vector>

#include "platform/ConnectionBackend.h"

namespace platform::odbc {

struct ConnectOptions {
    long loginTimeout = 0;   // seconds; 0 waits as long as the driver does
    long queryTimeout = 0;   // seconds per statement; 0 no limit
    std::string source;      // the provider name errors carry
    // The sql_mode set first on every session with a MySQL or MariaDB server,
    // a new one or a kept one handed out again; empty: the session's own. A
    // session it cannot be set on is not used.
    std::string mySqlSessionMode;
    // A new session, never a kept one, and ended when the connection closes.
    bool ownSession = false;
};

// Connects with SQLDriverConnect, never prompting. Raises platform::Error with
// the driver manager's or the driver's records when the connection fails.
std::unique_ptr<ConnectionBackend> connect(const std::string& connectionString, const ConnectOptions& options);

// Between a begin and its end, a closed MariaDB session is kept for the next
// opening of the same connection string; when the last end comes, every kept
// session is closed. Outside them a closed connection ends its session.
void beginKeepingSessions();
void endKeepingSessions();

// The data source names, in the order the driver manager lists them.
std::vector<std::string> dataSources();

// True when odbcinst.ini registers a driver of this name.
bool driverRegistered(const std::string& name);

}  // namespace platform::odbc
