// Proves the whole path the updater uses: unixODBC, the MariaDB driver, a data
// source named like its database, and the test server.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "support/TestServer.h"

namespace {

// Owns one ODBC environment and one connection: the constructor sets ODBC 3 on the environment
// before allocating the connection on it, and throws with the driver's first diagnostic if the
// connect fails.
class Odbc {
public:
    explicit Odbc(const std::string& connectionString) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connectionString.c_str(), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("connect failed: " + diag(SQL_HANDLE_DBC, dbc_));
    }
    // The connection is disconnected and freed before the environment it was allocated from.
    ~Odbc() {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    // Runs one statement; returns the first column of every row it gives.
    std::vector<std::string> run(const std::string& sql) {
        SQLHSTMT stmt;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
        SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
        // SQL_NO_DATA is accepted because a statement that touches no rows returns it without
        // failing.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            std::string error = diag(SQL_HANDLE_STMT, stmt);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw std::runtime_error(sql + ": " + error);
        }
        std::vector<std::string> rows;
        SQLSMALLINT columns = 0;
        // A statement with no result set reports zero columns, so no fetch is tried and the list
        // comes back empty.
        SQLNumResultCols(stmt, &columns);
        while (columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt))) {
            char value[256];
            SQLLEN length = 0;
            // Only column 1 is read, into 256 bytes, so longer values are truncated; a NULL is
            // reported through SQL_NULL_DATA and turned into "<null>".
            SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length);
            rows.emplace_back(length == SQL_NULL_DATA ? "<null>" : value);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return rows;
    }

private:
    // Reads only the first diagnostic record as "state native-number message"; the state takes
    // five characters plus its terminator.
    static std::string diag(SQLSMALLINT type, SQLHANDLE handle) {
        SQLCHAR state[6] = {0}, message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
        return std::string((char*)state) + " " + std::to_string(native) + " " + (char*)message;
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

TEST(OdbcSmoke, CreatesInsertsSelectsAndDropsThroughTheDataSource) {
    testsupport::ScratchDatabase db;
    Odbc odbc(db.connectionString());

    odbc.run("CREATE TABLE tblPrueba (ID INT PRIMARY KEY, NOMBRE VARCHAR(50))");
    odbc.run("INSERT INTO tblPrueba (ID, NOMBRE) VALUES (1, 'Café'), (2, NULL)");
    // The accented value arrives unchanged, and the NULL comes back as "<null>".
    EXPECT_EQ(odbc.run("SELECT NOMBRE FROM tblprueba ORDER BY ID"), (std::vector<std::string>{"Café", "<null>"}));
    // DATABASE() confirms that the data source connects to the scratch database itself.
    EXPECT_EQ(odbc.run("SELECT DATABASE()"), std::vector<std::string>{db.name()});
    odbc.run("DROP TABLE tblPrueba");
    // The database's own query sees the drop, leaving no tables.
    EXPECT_EQ(db.query("SHOW TABLES"), "");
}

TEST(OdbcSmoke, SeedSqlIsLoadedIntoTheScratchDatabase) {
    // SQL given to the constructor is run into the new database before the test connects.
    testsupport::ScratchDatabase db("CREATE TABLE tblVersion (VER INT, CXC_CENTRAL SMALLINT);"
                                    "INSERT INTO tblVersion VALUES (500, 0);");
    Odbc odbc(db.connectionString());
    EXPECT_EQ(odbc.run("SELECT VER FROM tblVersion"), std::vector<std::string>{"500"});
}

}  // namespace
