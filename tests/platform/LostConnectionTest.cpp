// A failure that means the connection to the server is gone: which diagnostics
// say so, what the MariaDB driver reports when the server ends the session,
// and that no regime records or drops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"
#include "support/TestServer.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

struct Caso {
    const char* nombre;
    std::vector<Diagnostic> registros;
    bool perdida;
};

// The records are those the drivers gave here: MariaDB Connector/ODBC 3.1.15
// with MariaDB 10.11 (a session ended by KILL CONNECTION or by the server
// stopping; a server that is down), FreeTDS 1.3.17 against a closed port, the
// MariaDB port and a peer that speaks TDS and drops the connection in the
// middle of a statement; and the ordinary refusals a run logs and goes on past.
const Caso kCasos[] = {
    {"statement after the session was killed", {{"08S01", 2013, "Lost connection to server during query"}}, true},
    {"next statement on the dead session", {{"08003", 0, "[ma-3.1.15]Connection not open"}}, true},
    {"auto-commit switched on a killed session", {{"HY001", 2013, "Lost connection to server during query"}}, true},
    {"auto-commit after a failed commit", {{"HY001", 2006, "[ma-3.1.15]Server has gone away"}}, true},
    {"rollback after a failed commit", {{"08S01", 2006, "[ma-3.1.15]Server has gone away"}}, true},
    {"MySQL's own loss, system error", {{"HY000", 2055, "Lost connection to server at 'reading', system error: 104"}},
     true},
    {"statement on a session the server ended for being idle",
     {{"HY000", 5014, "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Write error: Connection reset by peer (104)"}}, true},
    {"opening while the server is down", {{"HY000", 2002, "[ma-3.1.15]Can't connect to server on '127.0.0.1' (115)"}},
     true},
    {"MySQL client opening while the server is down", {{"HY000", 2003, "Can't connect to MySQL server on 'h'"}}, true},
    {"FreeTDS: the peer closed in the middle of a statement", {{"01000", 20017, "Unexpected EOF from the server"}}, true},
    {"FreeTDS: the next statement", {{"08S01", 0, "[FreeTDS][SQL Server]Communication link failure"}}, true},
    {"FreeTDS: auto-commit on a dead connection",
     {{"08S01", 20006, "Write to the server failed"}, {"HY000", 0, "Could not change transaction status"}},
     true},
    {"FreeTDS: read failed", {{"08S01", 20004, "Read from the server failed"}}, true},
    {"FreeTDS: closed port",
     {{"08S01", 20009, "Unable to connect: Adaptive Server is unavailable or does not exist"},
      {"08001", 0, "Unable to connect to data source"}},
     true},
    {"FreeTDS: a port that does not speak TDS",
     {{"08001", 0, "Unable to connect to data source"}, {"01000", 20002, "Adaptive Server connection failed"}},
     true},
    {"a later record says it", {{"HY000", 0, "Could not change transaction status"}, {"08S01", 0, "link"}}, true},
    // A failure that does not say why: only the driver, asked after it, can tell.
    {"FreeTDS: the peer reset the connection", {{"HY000", 0, "[FreeTDS][SQL Server]Unknown error"}}, false},
    {"missing table", {{"42S02", 1146, "Table 'd.no_such_table' doesn't exist"}}, false},
    {"duplicate key", {{"23000", 1062, "Duplicate entry '1' for key 'PRIMARY'"}}, false},
    {"column to drop is missing", {{"42000", 1091, "Can't DROP COLUMN `nope`; check that it exists"}}, false},
    {"unknown column", {{"42S22", 1054, "Unknown column 'nope' in 'e1'"}}, false},
    {"text too long", {{"22001", 1406, "Data too long for column 'v' at row 1"}}, false},
    {"lock wait time-out", {{"HY000", 1205, "Lock wait timeout exceeded; try restarting transaction"}}, false},
    {"deadlock", {{"40001", 1213, "Deadlock found when trying to get lock"}}, false},
    {"query time-out", {{"HYT00", 0, "Timeout expired"}}, false},
    {"wrong password", {{"28000", 1045, "Access denied for user 'tester'@'localhost'"}}, false},
    {"unknown data source", {{"IM002", 0, "Data source name not found and no default driver specified"}}, false},
    {"SQL Server: duplicate key", {{"23000", 2627, "Violation of PRIMARY KEY constraint"}}, false},
    {"SQL Server: object exists", {{"42S01", 2714, "There is already an object named 'tblA'"}}, false},
};

TEST(LostConnection, TheDiagnosticsSayWhetherTheConnectionIsGone) {
    for (const Caso& caso : kCasos) {
        const Error error = Error::fromDiagnostics(caso.registros, "Microsoft OLE DB Provider for ODBC Drivers");
        EXPECT_EQ(error.ConnectionLost(), caso.perdida) << caso.nombre;
    }
}

TEST(LostConnection, ADriverThatFoundItsSessionDeadMakesAnyFailureALostConnection) {
    const std::vector<Diagnostic> desconocido{{"HY000", 0, "[FreeTDS][SQL Server]Unknown error"}};
    EXPECT_TRUE(Error::fromDiagnostics(desconocido, "ODBC", true).ConnectionLost());
    EXPECT_FALSE(adoError(ado::adErrObjectClosed, "ADODB.Connection").ConnectionLost());
    EXPECT_FALSE(vbError(vb::errOverflow).ConnectionLost());
}

// A session idle for longer than its wait_timeout, which the server ends: its
// next statement fails as a lost connection, whichever of the driver's texts
// the timing gives.
TEST(LostConnection, ASessionTheServerEndedForBeingIdleIsALostConnection) {
    testsupport::ScratchDatabase db;
    Connection cn;
    cn.Open(db.connectionString());
    cn.Execute("SET SESSION wait_timeout=1;");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    try {
        cn.Execute("SELECT 1;");
        ADD_FAILURE() << "the server kept the idle session";
    } catch (const Error& error) {
        EXPECT_TRUE(error.ConnectionLost()) << error.NativeError() << " " << error.Description();
    }
}

// A connection whose session the server ended, and a run log beside it.
class LostConnectionOfAKilledSession : public testing::Test {
protected:
    LostConnectionOfAKilledSession()
        : db("CREATE TABLE tblA (ID INT PRIMARY KEY) ENGINE=InnoDB;"),
          ruta((fs::temp_directory_path() / ("perdida-" + std::to_string(getpid()) + ".log")).string()) {
        cn.Open(db.connectionString());
        EXPECT_EQ(testsupport::killConnections(db.name()), 1);
    }
    ~LostConnectionOfAKilledSession() override { fs::remove(ruta); }

    // The error the call raises; a default one when it raises none.
    template <typename Call>
    static Error falla(Call call) {
        try {
            call();
        } catch (const Error& error) {
            return error;
        }
        ADD_FAILURE() << "no error";
        return Error(0, "");
    }

    testsupport::ScratchDatabase db;
    std::string ruta;
    Connection cn;
};

TEST_F(LostConnectionOfAKilledSession, TheDriverReportsTheLossOnTheFirstUseAndOnEveryOneAfter) {
    const Error primera = falla([&] { cn.Execute("INSERT INTO tblA (ID) VALUES (1);"); });
    EXPECT_TRUE(primera.ConnectionLost());
    EXPECT_EQ(primera.SQLState(), "08S01");
    EXPECT_EQ(primera.NativeError(), 2013);
    EXPECT_THAT(primera.Description(), testing::HasSubstr("Lost connection to server during query"));
    const Error siguiente = falla([&] {
        Recordset rs;
        rs.Open("SELECT ID FROM tblA;", cn);
    });
    EXPECT_TRUE(siguiente.ConnectionLost());
    EXPECT_EQ(siguiente.SQLState(), "08003");
    EXPECT_TRUE(falla([&] { cn.BeginTrans(); }).ConnectionLost());
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblA;"), "0\n");
}

TEST_F(LostConnectionOfAKilledSession, ACommitOnASessionKilledInItsTransactionIsALostConnection) {
    Connection otra;
    otra.Open(db.connectionString());
    otra.BeginTrans();
    otra.Execute("INSERT INTO tblA (ID) VALUES (1);");
    testsupport::killConnections(db.name());
    EXPECT_TRUE(falla([&] { otra.CommitTrans(); }).ConnectionLost());
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblA;"), "0\n");
}

TEST_F(LostConnectionOfAKilledSession, NoRegimeRecordsOrDropsIt) {
    const LoggingHandler log = LoggingHandler::forProcedure(ruta, "ModificarEstructura60");
    EXPECT_TRUE(falla([&] { log.logged(cn, "INSERT INTO tblA (ID) VALUES (1);"); }).ConnectionLost());
    EXPECT_TRUE(falla([&] { log.logged([&] { return cn.Execute("SELECT 1;") == 0; }, true); }).ConnectionLost());
    EXPECT_TRUE(falla([&] { silent(cn, "DROP TABLE tblViejo;"); }).ConnectionLost());
    EXPECT_TRUE(falla([&] { silent([&] { cn.Execute("DROP TABLE tblViejo;"); }); }).ConnectionLost());
    EXPECT_FALSE(fs::exists(ruta)) << "nothing is recorded";
}

}  // namespace
