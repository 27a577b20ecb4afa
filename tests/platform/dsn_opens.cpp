// Opens "DSN=<name>" through the driver manager alone, as any other program of
// the suite does, and prints the database and the user the session got:
// "<database>\t<user>", or "error: <text>" and status 1.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <string>

namespace {

// Only the first diagnostic record is read; the zeroed buffers give an empty state and message if
// there is none, and state holds the five-character code plus its terminator.
std::string firstDiagnostic(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {0};
    SQLCHAR message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

// Values are read as text into a 512-byte buffer, so longer values are cut by the driver; a SQL
// NULL prints as the word NULL.
std::string column(SQLHSTMT statement, SQLUSMALLINT index) {
    SQLCHAR value[512] = {0};
    SQLLEN indicator = 0;
    SQLGetData(statement, index, SQL_C_CHAR, value, sizeof value, &indicator);
    return indicator == SQL_NULL_DATA ? "NULL" : reinterpret_cast<char*>(value);
}

}  // namespace

// Exit status 2 is for a wrong argument count, 1 for a failed connection, query or fetch, and 0
// once the tab-separated line is printed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dsn_opens NAME\n");
        return 2;
    }
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // ODBC requires the version attribute on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    std::string text = "DSN=" + std::string(argv[1]);
    // SQL_DRIVER_NOPROMPT makes the connect fail instead of asking for missing details.
    if (!SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        std::printf("error: %s\n", firstDiagnostic(SQL_HANDLE_DBC, connection).c_str());
        return 1;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    // DATABASE() and CURRENT_USER() are MySQL and MariaDB functions, so the data source must point
    // at such a server.
    SQLCHAR query[] = "SELECT DATABASE(), CURRENT_USER()";
    // A query that runs but returns no row also counts as an error.
    if (!SQL_SUCCEEDED(SQLExecDirect(statement, query, SQL_NTS)) || !SQL_SUCCEEDED(SQLFetch(statement))) {
        std::printf("error: %s\n", firstDiagnostic(SQL_HANDLE_STMT, statement).c_str());
        return 1;
    }
    std::printf("%s\t%s\n", column(statement, 1).c_str(), column(statement, 2).c_str());
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}
