#include "platform/Providers.h"

#include "platform/ConnectionString.h"
#include "platform/DataSourceFile.h"
#include "platform/Error.h"
#include "platform/Odbc.h"
#include "platform/jet/JetProvider.h"

namespace platform {
namespace {

const char* const kOdbcSource = "Microsoft OLE DB Provider for ODBC Drivers";
const char* const kSqlServerSource = "Microsoft OLE DB Provider for SQL Server";
const char* const kJetSource = "Microsoft JET Database Engine";

const char* const kFreeTdsDriverName = "FreeTDS";
const char* const kFreeTdsLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";
const char* const kTdsVersion = "7.4";
const char* const kSqlServerDefaultPort = "1433";

// The suite's statements were written for the permissive mode of the MySQL
// servers it ran on. Whatever the server's own default (strict modes,
// NO_BACKSLASH_ESCAPES, ANSI_QUOTES, PIPES_AS_CONCAT, ...) or the data
// source's INITSTMT, the updater's own sessions run in that mode.
const char* const kMySqlSessionMode = "NO_ENGINE_SUBSTITUTION";

bool startsWithIgnoringCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// A data source's keywords as its file holds them now, in place of its name:
// the driver manager and the driver keep what they read of a data source for
// the life of the process, and an operator who re-points a data source, or
// changes its password, expects the next opening to follow. Keywords the
// string gives itself win. A data source no file defines keeps its name, and
// the driver manager reports it as it always does.
ConnectionString withDataSourceKeywords(const ConnectionString& pairs) {
    const std::optional<std::string> name = pairs.get("DSN");
    if (!name || pairs.has("Driver")) return pairs;
    const std::optional<odbc::Keywords> keywords = odbc::dataSourceKeywords(*name);
    if (!keywords) return pairs;
    ConnectionString expanded;
    for (const auto& [key, value] : *keywords) expanded.set(key, value);
    if (!expanded.has("Driver")) return pairs;
    for (const auto& [key, value] : pairs.pairs()) {
        if (!equalsIgnoringCase(key, "DSN")) expanded.set(key, value);
    }
    return expanded;
}

ProviderTarget odbcTarget(ConnectionString pairs, const ProviderOptions& options) {
    pairs.remove("Provider");
    pairs = withDataSourceKeywords(pairs);
    if (!options.userId.empty()) pairs.set("UID", options.userId);
    if (!options.password.empty()) pairs.set("PWD", options.password);
    // The MariaDB driver ignores the ODBC login time-out and reads its own keyword.
    if (options.connectionTimeout > 0 && !pairs.has("CONN_TIMEOUT")) {
        pairs.set("CONN_TIMEOUT", std::to_string(options.connectionTimeout));
    }
    return {ProviderTarget::Odbc, pairs.toOdbc(), {}, kOdbcSource};
}

struct ServerAddress {
    std::string host;
    std::string instance;
    std::string port;
};

// "HOST\INSTANCE", "HOST\" (the default instance), "HOST,PORT" or "HOST", as
// the SQL Server provider reads its Data Source.
ServerAddress serverAddress(std::string dataSource) {
    if (startsWithIgnoringCase(dataSource, "tcp:")) dataSource.erase(0, 4);
    ServerAddress address;
    if (size_t comma = dataSource.find(','); comma != std::string::npos) {
        address.port = dataSource.substr(comma + 1);
        dataSource.erase(comma);
    }
    if (size_t backslash = dataSource.find('\\'); backslash != std::string::npos) {
        address.instance = dataSource.substr(backslash + 1);
        dataSource.erase(backslash);
    }
    address.host = dataSource;
    if (address.host == "(local)" || address.host == "." || address.host.empty()) address.host = "localhost";
    // FreeTDS needs a port or an instance; without either SQL Server listens on its default port.
    if (address.instance.empty() && address.port.empty()) address.port = kSqlServerDefaultPort;
    return address;
}

ProviderTarget freeTdsTarget(const ConnectionString& pairs, const ProviderOptions& options) {
    ServerAddress address =
        serverAddress(pairs.getAny({"Data Source", "Server", "Address", "Addr", "Network Address"}).value_or(""));
    ConnectionString odbc;
    odbc.set("Driver", odbc::driverRegistered(kFreeTdsDriverName) ? kFreeTdsDriverName : kFreeTdsLibrary);
    odbc.set("Server", address.instance.empty() ? address.host : address.host + "\\" + address.instance);
    if (!address.port.empty()) odbc.set("Port", address.port);
    if (auto database = pairs.getAny({"Initial Catalog", "Database"})) odbc.set("Database", *database);
    std::string user = options.userId.empty() ? pairs.getAny({"User ID", "UID", "User"}).value_or("") : options.userId;
    std::string password = options.password.empty() ? pairs.getAny({"Password", "PWD"}).value_or("") : options.password;
    if (!user.empty()) odbc.set("UID", user);
    if (!password.empty()) odbc.set("PWD", password);
    odbc.set("TDS_Version", kTdsVersion);
    odbc.set("ClientCharset", "UTF-8");
    return {ProviderTarget::Odbc, odbc.toOdbc(), {}, kSqlServerSource};
}

}  // namespace

ProviderTarget resolveProvider(const std::string& connectionString, const ProviderOptions& options) {
    ConnectionString pairs = ConnectionString::parse(connectionString);
    std::string provider = pairs.get("Provider").value_or("");
    if (provider.empty() || startsWithIgnoringCase(provider, "MSDASQL")) return odbcTarget(pairs, options);
    if (startsWithIgnoringCase(provider, "SQLOLEDB")) return freeTdsTarget(pairs, options);
    if (equalsIgnoringCase(provider, "Microsoft.Jet.OLEDB.4.0")) {
        return {ProviderTarget::Jet, {}, pairs.get("Data Source").value_or(""), kJetSource};
    }
    throw adoError(ado::adErrProviderNotFound, "ADODB.Connection");
}

std::unique_ptr<ConnectionBackend> openProvider(const std::string& connectionString, const ProviderOptions& options) {
    ProviderTarget target = resolveProvider(connectionString, options);
    if (target.kind == ProviderTarget::Jet) return jet::openJetProvider(target.jetDataSource);
    return odbc::connect(target.odbcConnectionString,
                         {options.connectionTimeout, options.commandTimeout, target.source, kMySqlSessionMode,
                          options.ownSession});
}

}  // namespace platform
