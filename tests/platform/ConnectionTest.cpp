// The ADO-shaped connection and recordset over the real MariaDB: values of
// every kind, the failures a migration meets with ADO's numbers, operations
// on closed objects, and connection strings that cannot connect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "support/TestServer.h"

namespace {

using namespace platform;
using testing::HasSubstr;
using testing::Not;

// Runs the call and returns the platform::Error it raised (failing the test when none).
template <typename Call>
Error errorOf(Call call) {
    // Gives back the first platform::Error the call throws; when none is thrown it records a test
    // failure and returns Error(0, ""), so the caller's own checks fail as well.
    try {
        call();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no platform::Error was raised";
    return Error(0, "");
}

// A loopback port with nobody listening on it.
int closedPort() {
    // Binding to port 0, left by the zeroed address, lets the kernel pick a free loopback port;
    // getsockname reads which one, and closing the socket leaves that port with no listener.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Row 1 fills each column with an edge value: the smallest INT and SMALLINT, the largest TINYINT
// UNSIGNED, 9007199254740993, which a double cannot hold exactly, a leap day, a date before 1900,
// 70000 two-byte 'ñ' and a zero date. Row 2 sets only ID and TEXTO, leaving every other column
// NULL.
const char* const kSeed = R"sql(
CREATE TABLE tblValores (
  ID INT PRIMARY KEY, TEXTO VARCHAR(50), VACIO VARCHAR(10), NULO VARCHAR(10), ENTERO INT, CORTO SMALLINT,
  BYTE_ TINYINT UNSIGNED, LARGO BIGINT, REAL_ DOUBLE, EXACTO DECIMAL(12,4), FECHA DATE, FECHAHORA DATETIME,
  HORA TIME, BANDERA BIT(1), BINARIO BLOB, LARGOTEXTO LONGTEXT, CERO DATE);
INSERT INTO tblValores VALUES (1, 'Café ñandú Ü €😀', '', NULL, -2147483648, -32768, 255, 9007199254740993,
  -1.5e-7, -12345678.0125, '1800-01-01', '2024-02-29 23:59:58', '07:08:09', b'1', x'00FF10',
  REPEAT('ñ', 70000), '0000-00-00');
INSERT INTO tblValores (ID, TEXTO) VALUES (2, 'O''Brien \\ back');
)sql";

class ConnectionTest : public testing::Test {
protected:
    // The seed has run before the body, so cn opens on a database that already holds both rows;
    // the two timeouts are set before Open.
    ConnectionTest() : db(kSeed) {
        cn.ConnectionTimeout = 0;
        cn.CommandTimeout = 0;
        cn.Open(db.connectionString());
    }

    // Reads one column of one row through a fresh recordset; the column name and id go into the
    // SQL text as they are, and the recordset is closed before the value is returned.
    Variant valueOf(const std::string& column, int id = 1) {
        Recordset rs;
        rs.Open("SELECT " + column + " FROM tblValores WHERE ID=" + std::to_string(id) + ";", cn);
        Variant value = rs.Fields(column).Value();
        rs.Close();
        return value;
    }

    // db is declared before cn, so it is built first, as the constructor needs, and destroyed
    // after cn.
    testsupport::ScratchDatabase db;
    Connection cn;
};

// Each column of row 1 is checked for its value and its ADO type; a TIME column comes back on the
// day 1899-12-30.
TEST_F(ConnectionTest, ReadsEveryKindOfValueWithItsAdoType) {
    struct Case {
        std::string column;
        Variant value;
        int type;
    };
    const Case cases[] = {
        {"TEXTO", std::string("Café ñandú Ü €😀"), adVarChar},
        {"VACIO", std::string(""), adVarChar},
        {"NULO", Null{}, adVarChar},
        {"ENTERO", std::int32_t{-2147483647 - 1}, adInteger},
        {"CORTO", std::int16_t{-32768}, adSmallInt},
        {"BYTE_", std::uint8_t{255}, adUnsignedTinyInt},
        {"LARGO", std::int64_t{9007199254740993}, adBigInt},
        {"REAL_", -1.5e-7, adDouble},
        {"EXACTO", Decimal{"-12345678.0125"}, adNumeric},
        {"FECHA", DateTime{1800, 1, 1, 0, 0, 0}, adDBDate},
        {"FECHAHORA", DateTime{2024, 2, 29, 23, 59, 58}, adDBTimeStamp},
        {"HORA", DateTime{1899, 12, 30, 7, 8, 9}, adDBTime},
        {"BANDERA", true, adBoolean},
        {"BINARIO", Bytes{0x00, 0xFF, 0x10}, adLongVarBinary},
        {"CERO", Null{}, adDBDate},  // MySQL's zero date reads as Null
    };
    Recordset rs;
    rs.Open("SELECT * FROM tblValores WHERE ID=1;", cn, adOpenForwardOnly, adLockReadOnly);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Field field = rs.Fields(c.column);
        EXPECT_EQ(field.Value(), c.value);
        EXPECT_EQ(field.Type(), c.type);
    }
    EXPECT_EQ(rs.Fields("TEXTO").DefinedSize(), 50);
    EXPECT_EQ(rs.Fields().Count(), 17);
    // The size_t argument picks the lookup by position rather than by name; position 0 must be the
    // first column, ID.
    EXPECT_EQ(rs.Fields(std::size_t{0}).Name(), "ID");
}

TEST_F(ConnectionTest, LongTextsComeBackWhole) {
    // 70000 'ñ' take 140000 bytes in UTF-8, so size() counts bytes, and the last four bytes are
    // two 'ñ'.
    std::string text = CStr(valueOf("LARGOTEXTO"));
    EXPECT_EQ(text.size(), 140000u);
    EXPECT_EQ(text.substr(text.size() - 4), "ññ");

    std::string written(100000, 'x');
    written += "ÁÉÍÓÚ";
    // The text goes in through cn and is checked with the database's own query, which gives a tab
    // between columns and a line end: 100000 x's plus five accented letters make 100005
    // characters.
    cn.Execute("UPDATE tblValores SET LARGOTEXTO='" + written + "' WHERE ID=2;");
    EXPECT_EQ(db.query("SELECT CHAR_LENGTH(LARGOTEXTO), RIGHT(LARGOTEXTO, 5) FROM tblValores WHERE ID=2"),
              "100005\tÁÉÍÓÚ\n");
    EXPECT_EQ(CStr(valueOf("LARGOTEXTO", 2)), written);
}

TEST_F(ConnectionTest, AccentedTextsGoInAndComeBackUnchanged) {
    const std::string text = "Ñoño pagó 5€ en Más Allá 😀";
    // HEX shows the bytes the server stored, so a conversion on the way in fails here even where
    // reading back would undo it.
    cn.Execute("INSERT INTO tblValores (ID, TEXTO) VALUES (3, '" + text + "');");
    EXPECT_EQ(db.query("SELECT HEX(TEXTO) FROM tblValores WHERE ID=3"),
              "C3916FC3B16F20706167C3B32035E282AC20656E204DC3A17320416C6CC3A120F09F9880\n");
    EXPECT_EQ(valueOf("TEXTO", 3), Variant(text));
}

TEST_F(ConnectionTest, ExecuteReturnsTheRowsAffected) {
    // Both rows change, row 1 from its smallest INT and row 2 from NULL, so the count is 2; a
    // WHERE that matches nothing gives 0, and so does CREATE TABLE.
    EXPECT_EQ(cn.Execute("UPDATE tblValores SET ENTERO=7;"), 2);
    EXPECT_EQ(cn.Execute("UPDATE tblValores SET ENTERO=7 WHERE ID=99;"), 0);
    EXPECT_EQ(cn.Execute("DELETE FROM tblValores WHERE ID=2;"), 1);
    EXPECT_EQ(cn.Execute("CREATE TABLE tblNueva (ID INT);"), 0);
}

// Each row is deleted through cn while the recordset still stands on it; the walk still sees both
// ids, and the field is found under the lower-case name "id".
TEST_F(ConnectionTest, ARecordsetCanBeWalkedWhileStatementsRunOnItsConnection) {
    Recordset rs;
    rs.Open("SELECT ID FROM tblValores ORDER BY ID;", cn);
    std::vector<int> seen;
    while (!rs.EOF()) {
        int id = CLng(rs.Fields("id").Value());
        seen.push_back(id);
        cn.Execute("DELETE FROM tblValores WHERE ID=" + std::to_string(id) + ";");
        rs.MoveNext();
    }
    rs.Close();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblValores"), "0\n");
}

// With no rows, BOF and EOF are both true at once, and reading a field raises 3021, the same as
// past the end.
TEST_F(ConnectionTest, AnEmptyResultIsAtBothBofAndEof) {
    Recordset rs;
    rs.Open("SELECT ID FROM tblValores WHERE ID=99;", cn);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(errorOf([&] { rs.Fields("ID").Value(); }).Number(), 3021);
}

// The server refuses each statement; the error carries the expected number, the SQLSTATE and
// native code, and the driver's text after its "[ma-" prefix. Errors() holds one entry after each
// of the nine failures, so entries do not pile up across calls. Two statements in one Execute are
// a syntax error, and table names in the messages are lower case.
TEST_F(ConnectionTest, TheFailuresAMigrationMeetsCarryAdosNumbers) {
    struct Case {
        std::string sql;
        long number;
        std::string sqlState;
        long native;
        std::string description;  // the driver's text, after its prefix
    };
    const Case cases[] = {
        {"SELECT * FROM tblNoExiste;", -2147217865, "42S02", 1146,
         "Table '" + db.name() + ".tblnoexiste' doesn't exist"},
        {"UPDATE tblValores SET NO_EXISTE=1;", -2147217900, "42S22", 1054, "Unknown column 'NO_EXISTE' in 'SET'"},
        {"ALTER TABLE tblValores DROP COLUMN NO_EXISTE;", -2147217900, "42000", 1091,
         "Can't DROP COLUMN `NO_EXISTE`; check that it exists"},
        {"INSERT INTO tblValores (ID) VALUES (1);", -2147217873, "23000", 1062, "Duplicate entry '1' for key 'PRIMARY'"},
        {"ALTER TABLE tblValores ADD COLUMN TEXTO INT;", -2147217900, "42S21", 1060, "Duplicate column name 'TEXTO'"},
        {"ALTER TABLE tblNoExiste ADD COLUMN X INT;", -2147217865, "42S02", 1146,
         "Table '" + db.name() + ".tblnoexiste' doesn't exist"},
        {"CREATE TABLE tblValores (X INT);", -2147217900, "42S01", 1050, "Table 'tblvalores' already exists"},
        {"SELEC 1;", -2147217900, "42000", 1064, "You have an error in your SQL syntax"},
        {"DELETE FROM tblValores; DELETE FROM tblValores;", -2147217900, "42000", 1064,
         "You have an error in your SQL syntax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Error error = errorOf([&] { cn.Execute(c.sql); });
        EXPECT_EQ(error.Number(), c.number);
        EXPECT_EQ(error.SQLState(), c.sqlState);
        EXPECT_EQ(error.NativeError(), c.native);
        EXPECT_THAT(error.Description(), HasSubstr(c.description));
        EXPECT_THAT(error.Description(), testing::StartsWith("[ma-"));
        ASSERT_EQ(cn.Errors().size(), 1u);
        EXPECT_EQ(cn.Errors()[0].Number(), c.number);
        EXPECT_EQ(cn.Errors()[0].SQLState(), c.sqlState);
    }
    // The two-statement case deleted nothing either, so both seeded rows remain.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblValores"), "2\n") << "the refused statements changed nothing";
}

// An Open that throws leaves the recordset closed; after that, EOF and Close both raise 3704 with
// the closed-object text.
TEST_F(ConnectionTest, AFailedQueryLeavesTheRecordsetClosed) {
    Recordset rs;
    EXPECT_EQ(errorOf([&] { rs.Open("SELECT * FROM tblNoExiste;", cn); }).Number(), -2147217865);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { rs.EOF(); }).Number(), 3704);
    Error closing = errorOf([&] { rs.Close(); });
    EXPECT_EQ(closing.Number(), 3704);
    EXPECT_EQ(closing.Description(), "Operation is not allowed when the object is closed.");
}

// Open on a statement that returns no rows still runs it, here setting ENTERO of row 2 to 5, yet
// leaves the recordset closed.
TEST_F(ConnectionTest, AStatementWithoutRowsRunsButOpensNoRecordset) {
    Recordset rs;
    rs.Open("UPDATE tblValores SET ENTERO=5 WHERE ID=2;", cn);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(db.query("SELECT ENTERO FROM tblValores WHERE ID=2"), "5\n");
}

// A connection that never opened and one that was closed both raise 3704 on Execute and Close. A
// recordset opened on a closed connection raises 3709 instead; afterwards each recordset operation
// raises 3704, except Fields, which raises 3265. Open without an argument reopens on the last
// string, and a second Open on an open connection raises 3705.
TEST_F(ConnectionTest, ClosedAndNeverOpenedObjectsRaiseAdosErrors) {
    Connection never;
    EXPECT_EQ(never.State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { never.Execute("SELECT 1;"); }).Number(), 3704);
    EXPECT_EQ(errorOf([&] { never.Close(); }).Number(), 3704);

    Recordset rs;
    EXPECT_EQ(errorOf([&] { rs.Open("SELECT 1;", never); }).Number(), 3709);
    for (auto operation : std::vector<std::function<void()>>{
             [&] { rs.Close(); }, [&] { rs.BOF(); }, [&] { rs.EOF(); }, [&] { rs.MoveNext(); },
             [&] { rs.MoveFirst(); }, [&] { rs.Filter("ID=1"); }}) {
        EXPECT_EQ(errorOf(operation).Number(), 3704);
    }
    EXPECT_EQ(errorOf([&] { rs.Fields("ID"); }).Number(), 3265) << "a recordset that never opened has no fields";

    cn.Close();
    EXPECT_EQ(cn.State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { cn.Execute("SELECT 1;"); }).Number(), 3704);
    EXPECT_EQ(errorOf([&] { cn.Close(); }).Number(), 3704);
    cn.Open();
    EXPECT_EQ(cn.State(), adStateOpen) << "a closed connection opens again on its connection string";
    EXPECT_EQ(errorOf([&] { cn.Open(); }).Number(), 3705);
}

// With one row, MoveNext leaves EOF true and BOF false; reading or moving again there raises 3021,
// and MoveFirst returns to row 1 on the default cursor. Opening an open recordset raises 3705, and
// AddNew raises 3251.
TEST_F(ConnectionTest, ReadingPastTheEndOrAnUnknownFieldRaisesAdosErrors) {
    Recordset rs;
    rs.Open("SELECT ID FROM tblValores WHERE ID=1;", cn);
    EXPECT_EQ(errorOf([&] { rs.Fields("NO_EXISTE"); }).Number(), 3265);
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF());
    EXPECT_FALSE(rs.BOF());
    Error pastTheEnd = errorOf([&] { rs.Fields("ID").Value(); });
    EXPECT_EQ(pastTheEnd.Number(), 3021);
    EXPECT_EQ(pastTheEnd.Description(),
              "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
              "current record.");
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }).Number(), 3021);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("ID").Value(), Variant(std::int32_t{1}));
    EXPECT_EQ(errorOf([&] { rs.Open("SELECT 1;", cn); }).Number(), 3705);
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }).Number(), 3251) << "a query's recordset is read-only";
}

// SHOW COLUMNS gives one row per column, 17 here. The filter matches without regard to case, both
// for the value, where 'texto' finds TEXTO, and for the name, where FIELD finds the column Field;
// a filter with no match leaves BOF and EOF both true, and an empty filter brings back all 17
// rows.
TEST_F(ConnectionTest, FilterPicksRowsOfAListingByName) {
    Recordset rs;
    rs.Open("SHOW COLUMNS FROM tblValores;", cn);
    rs.Filter("FIELD='texto'");
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Fields("Field").Value(), Variant(std::string("TEXTO")));
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF());
    rs.Filter("FIELD='NO_EXISTE'");
    EXPECT_TRUE(rs.BOF() && rs.EOF());
    rs.Filter("");
    EXPECT_EQ(rs.RecordCount(), 17);
}

// ---- connection strings that cannot connect --------------------------------

struct OpenFailure {
    // What a failed open leaves: the error it raised and the connection's state afterwards.
    Error error;
    ObjectStateEnum state;
};

// Opens a fresh connection with the given timeout and returns what it raised; errorOf records a
// failure when the open succeeds.
OpenFailure openFailure(const std::string& connectionString, long timeout = 5) {
    Connection cn;
    cn.ConnectionTimeout = timeout;
    Error error = errorOf([&] { cn.Open(connectionString); });
    return {error, cn.State()};
}

TEST(ConnectionOpen, AnUnknownDataSourceFailsWithTheDriverManagersText) {
    // server() is called for what starting the test server sets up; its result is not used here.
    testsupport::server();
    OpenFailure failure = openFailure("DSN=NoExisteEsteOrigen");
    EXPECT_EQ(failure.error.Number(), -2147467259);
    EXPECT_EQ(failure.error.SQLState(), "IM002");
    EXPECT_EQ(failure.error.Description(),
              "[unixODBC][Driver Manager]Data source name not found and no default driver specified");
    EXPECT_EQ(failure.state, adStateClosed);
}

// Nothing listens on the closed port, so the driver fails with native code 2002, and the password
// written in the text must not appear in the description.
TEST(ConnectionOpen, AServerThatIsDownFailsAtOnceWithoutShowingThePassword) {
    const auto& server = testsupport::server();
    OpenFailure failure = openFailure("Driver={" + server.driver + "};Server=127.0.0.1;Port=" +
                                      std::to_string(closedPort()) + ";UID=suiteadmin;PWD=ClaveSecreta9");
    EXPECT_EQ(failure.error.Number(), -2147467259);
    EXPECT_EQ(failure.error.NativeError(), 2002);
    EXPECT_THAT(failure.error.Description(), HasSubstr("Can't connect to server on '127.0.0.1'"));
    EXPECT_THAT(failure.error.Description(), Not(HasSubstr("ClaveSecreta9")));
    EXPECT_EQ(failure.state, adStateClosed);
}

// The kernel completes the TCP handshake for a listening socket even though nobody accepts, so the
// client waits for a greeting that never comes; the one-second timeout ends the wait with native
// code 2013 and Lost connection.
TEST(ConnectionOpen, ALoginTimeOutEndsTheWaitForAServerThatNeverAnswers) {
    testsupport::server();
    // A listening socket that nobody accepts on: the connection is made but no greeting ever comes.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const auto& server = testsupport::server();
    OpenFailure failure = openFailure("Driver={" + server.driver + "};Server=127.0.0.1;Port=" +
                                          std::to_string(ntohs(address.sin_port)) + ";UID=suiteadmin;PWD=x",
                                      1);
    close(fd);
    EXPECT_EQ(failure.error.NativeError(), 2013);
    EXPECT_THAT(failure.error.Description(), HasSubstr("Lost connection"));
}

TEST(ConnectionOpen, ASqlServerThatIsNotThereFailsThroughFreeTds) {
    testsupport::server();
    auto started = std::chrono::steady_clock::now();
    OpenFailure failure = openFailure(
        "Provider=SQLOLEDB.1; Password=ClaveSecreta9; Persist Security Info=True; User ID=sa; Initial "
        "Catalog=Ventas; Data Source=127.0.0.1," + std::to_string(closedPort()), 3);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(failure.error.Number(), -2147467259);
    EXPECT_EQ(failure.error.SQLState(), "08S01");
    EXPECT_EQ(failure.error.Source(), "Microsoft OLE DB Provider for SQL Server");
    EXPECT_THAT(failure.error.Description(), HasSubstr("[FreeTDS][SQL Server]Unable to connect"));
    EXPECT_THAT(failure.error.Description(), Not(HasSubstr("ClaveSecreta9")));
    EXPECT_LT(seconds, 10) << "a closed port must not wait for an instance lookup";
}

// A quote left open after Password= raises the format error naming the key 'Password' but not its
// value; MSDAORA.1 has no mapping and raises 3706 with the provider text.
TEST(ConnectionOpen, MalformedStringsAndUnknownProvidersFailWithAClearText) {
    OpenFailure malformed = openFailure("Provider=SQLOLEDB.1; Password='ClaveSecreta9; User ID=sa");
    EXPECT_EQ(malformed.error.Number(), -2147217805);
    EXPECT_THAT(malformed.error.Description(),
                HasSubstr("Format of the initialization string does not conform to the OLE DB specification."));
    EXPECT_THAT(malformed.error.Description(), HasSubstr("'Password'"));
    EXPECT_THAT(malformed.error.Description(), Not(HasSubstr("ClaveSecreta9")));

    OpenFailure unknown = openFailure("Provider=MSDAORA.1;Data Source=ventas");
    EXPECT_EQ(unknown.error.Number(), 3706);
    EXPECT_EQ(unknown.error.Description(), "Provider cannot be found. It may not be properly installed.");
}

}  // namespace
