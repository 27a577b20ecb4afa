// A closed MariaDB connection leaves its server session for the next opening
// of the same connection string. What the tests hold it to: the session is
// reused only when it is as good as a new one (alive, on its database, in
// auto-commit with nothing pending), and an opening fails as it would have
// without the reuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Connection.h"
#include "platform/Odbc.h"
#include "platform/Providers.h"
#include "platform/Recordset.h"
#include "support/Errors.h"
#include "support/TestServer.h"

namespace {

using namespace platform;

const char* const kSeed = R"sql(
CREATE TABLE tblVersion (VER INT NULL) ENGINE=InnoDB;
INSERT INTO tblVersion VALUES (500);
)sql";

// The server's number for the session of an open connection.
long sessionOf(Connection& cn) {
    Recordset rs;
    rs.Open("SELECT CONNECTION_ID() AS ID;", cn);
    long id = CLng(rs.Fields("ID").Value());
    rs.Close();
    return id;
}

// Opens a connection on the string, returns its session and closes it.
long sessionOfAnOpening(const std::string& connectionString) {
    Connection cn;
    cn.Open(connectionString);
    long id = sessionOf(cn);
    cn.Close();
    return id;
}

class SessionPoolTest : public testing::Test {
protected:
    SessionPoolTest() : db(kSeed) {}

    // What another session reads: only committed rows.
    std::string versions() const { return db.query("SELECT VER FROM tblVersion ORDER BY VER;"); }

    testsupport::ScratchDatabase db;
    KeptSessions keeping;  // as during a run
};

TEST_F(SessionPoolTest, TheNextOpeningOfTheSameStringGetsTheClosedSession) {
    const long first = sessionOfAnOpening(db.connectionString());
    EXPECT_EQ(sessionOfAnOpening(db.connectionString()), first);

    // Released without a Close, too.
    { Connection released; released.Open(db.connectionString()); }
    EXPECT_EQ(sessionOfAnOpening(db.connectionString()), first);

    // Connections open at the same time have sessions of their own.
    Connection one, two;
    one.Open(db.connectionString());
    two.Open(db.connectionString());
    EXPECT_NE(sessionOf(one), sessionOf(two));

    // Another connection string never gets it.
    testsupport::ScratchDatabase other(kSeed);
    const long kept = sessionOf(one);
    one.Close();
    EXPECT_NE(sessionOfAnOpening(other.connectionString()), kept);
}

TEST_F(SessionPoolTest, ASessionTheServerEndedIsReplacedByANewOne) {
    const long ended = sessionOfAnOpening(db.connectionString());
    testsupport::runSql("KILL " + std::to_string(ended) + ";");

    Connection cn;
    cn.Open(db.connectionString());
    EXPECT_NE(sessionOf(cn), ended);
    EXPECT_EQ(cn.Execute("UPDATE tblVersion SET VER=510;"), 1);
    EXPECT_EQ(versions(), "510\n");
}

TEST_F(SessionPoolTest, AnOpeningWhoseDatabaseIsGoneFailsAsAFreshOneWould) {
    sessionOfAnOpening(db.connectionString());
    testsupport::runSql("DROP DATABASE " + db.name() + ";");

    Connection cn;
    try {
        cn.Open(db.connectionString());
        ADD_FAILURE() << "the opening succeeded on a database that is gone";
    } catch (const Error& error) {
        EXPECT_EQ(error.NativeError(), 1049);
        EXPECT_EQ(error.Description(), "[ma-3.1.15]Unknown database '" + db.name() + "'");
    }
    EXPECT_EQ(cn.State(), adStateClosed);
}

TEST_F(SessionPoolTest, ATransactionLeftOpenIsUndoneAndTheNextOpeningCommitsStatementByStatement) {
    {
        Connection cn;
        cn.Open(db.connectionString());
        cn.BeginTrans();
        cn.Execute("DELETE FROM tblVersion;");
    }  // released with the transaction open

    Connection cn;
    cn.Open(db.connectionString());
    EXPECT_EQ(versions(), "500\n");
    cn.Execute("INSERT INTO tblVersion VALUES (520);");
    EXPECT_EQ(versions(), "500\n520\n") << "the reused session is back in auto-commit";
    EXPECT_EQ(testsupport::errorNumber([&] { cn.CommitTrans(); }), -2147168242) << "and has no transaction";
}

// ---- sessions live only within a run ---------------------------------------

// Whether the server still has the session (its end reaches the server a moment after the client's).
bool serverHasSession(long id) {
    const std::string count =
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + std::to_string(id) + ";";
    for (int i = 0; i < 50; ++i) {
        if (testsupport::querySql(count) == "0\n") return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(KeptSessions, OnlyWhileARunKeepsThemAndClosedWhenTheLastEnds) {
    testsupport::ScratchDatabase db(kSeed);
    const long before = sessionOfAnOpening(db.connectionString());
    EXPECT_FALSE(serverHasSession(before)) << "a connection closed outside a run ends its session";

    long kept = 0;
    {
        KeptSessions run;
        kept = sessionOfAnOpening(db.connectionString());
        EXPECT_EQ(sessionOfAnOpening(db.connectionString()), kept);
        { KeptSessions inner; }
        EXPECT_EQ(sessionOfAnOpening(db.connectionString()), kept) << "an inner end closes nothing";
    }
    EXPECT_FALSE(serverHasSession(kept)) << "the run's end closes what it kept";
    EXPECT_NE(sessionOfAnOpening(db.connectionString()), kept);
}

// A connection with a session of its own (the run's lock) never gets a kept
// session and never leaves its own behind, even while sessions are kept.
TEST(KeptSessions, AConnectionWithASessionOfItsOwnNeitherTakesNorLeavesOne) {
    testsupport::ScratchDatabase db(kSeed);
    KeptSessions run;
    const long kept = sessionOfAnOpening(db.connectionString());
    Connection own;
    own.OwnSession = true;
    own.Open(db.connectionString());
    const long ownId = sessionOf(own);
    EXPECT_NE(ownId, kept);
    own.Close();
    EXPECT_FALSE(serverHasSession(ownId)) << "its session ended with it";
    EXPECT_EQ(sessionOfAnOpening(db.connectionString()), kept) << "the kept one is still there for the others";
}

// ---- the updater's own session mode --------------------------------------------

const char* const kStrictMode =
    "SET SESSION sql_mode='STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES,ANSI_QUOTES,PIPES_AS_CONCAT,ONLY_FULL_GROUP_BY'";

std::string modeOf(Connection& cn) {
    Recordset rs;
    rs.Open("SELECT @@SESSION.sql_mode AS M;", cn);
    std::string mode = CStr(rs.Fields("M").Value());
    rs.Close();
    return mode;
}

// The data source's INITSTMT, or a mode a statement left in a kept session,
// changes nothing: each opening runs in the mode the suite's statements were
// written for, and the server's own default stays as it is.
TEST(SessionMode, EveryOpeningRunsInTheSuitesModeWhateverTheDataSourceSets) {
    testsupport::ScratchDatabase db(kSeed);
    testsupport::addDataSource(db.name(), db.name(), {.initStatement = kStrictMode});
    // The driver itself runs the data source's statement, named or read from its file.
    const std::string target = resolveProvider("DSN=" + db.name(), {}).odbcConnectionString;
    EXPECT_THAT(target, testing::HasSubstr("INITSTMT="));
    for (const std::string& connectionString : {"DSN=" + db.name(), target}) {
        auto raw = odbc::connect(connectionString, {});
        ResultSet result = raw->query("SELECT @@SESSION.sql_mode;");
        EXPECT_EQ(CStr(result.rows.at(0).at(0)),
                  "PIPES_AS_CONCAT,ANSI_QUOTES,ONLY_FULL_GROUP_BY,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES");
    }

    KeptSessions run;
    Connection cn;
    cn.Open(db.connectionString());
    EXPECT_EQ(modeOf(cn), "NO_ENGINE_SUBSTITUTION");
    const long session = sessionOf(cn);
    cn.Execute("SET SESSION sql_mode='ANSI_QUOTES,NO_BACKSLASH_ESCAPES';");
    cn.Close();

    cn.Open(db.connectionString());
    EXPECT_EQ(sessionOf(cn), session);
    EXPECT_EQ(modeOf(cn), "NO_ENGINE_SUBSTITUTION") << "a kept session is set up again";
    // A doubled backslash is one backslash, a text may stand between double quotes.
    cn.Execute("CREATE TABLE tblTextos (T VARCHAR(20) NOT NULL);");
    cn.Execute(R"(INSERT INTO tblTextos VALUES ('C:\\Suite'), ("O'Hara");)");
    EXPECT_EQ(db.query("SELECT T FROM tblTextos ORDER BY T;"), "C:\\Suite\nO'Hara\n");
    EXPECT_EQ(testsupport::querySql("SELECT @@GLOBAL.sql_mode;"), "NO_ENGINE_SUBSTITUTION\n");
}

}  // namespace
