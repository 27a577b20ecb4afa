#pragma once
// Which provider a connection string names, and what it is handed:
//   "DSN=<name>" (or any string without a Provider, or Provider=MSDASQL)
//       → the ODBC driver manager with the same pairs;
//   "Provider=SQLOLEDB.1; ...; Data Source=<server>\<instance>"
//       → FreeTDS over ODBC (Server=HOST\INSTANCE, or HOST with Port);
//   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;..."
//       → the Jet catalog reader.

#include <memory>
#include <string>

#include "platform/ConnectionBackend.h"

namespace platform {

struct ProviderOptions {
    long connectionTimeout = 0;  // seconds, 0: no limit
    long commandTimeout = 0;     // seconds, 0: no limit
    std::string userId;          // Open's own user and password, added when given
    std::string password;
    bool ownSession = false;     // a new session, ended on close (never kept)
};

struct ProviderTarget {
    enum Kind { Odbc, Jet } kind = Odbc;
    std::string odbcConnectionString;  // Odbc: what SQLDriverConnect gets
    std::string jetDataSource;         // Jet: the file as written
    std::string source;                // the provider's name, as errors carry it
};

// Raises platform::Error for a malformed string or an unknown provider.
ProviderTarget resolveProvider(const std::string& connectionString, const ProviderOptions& options);

std::unique_ptr<ConnectionBackend> openProvider(const std::string& connectionString, const ProviderOptions& options);

}  // namespace platform
