// A closed MariaDB connection leaves its server session for the next opening
// of the same connection string. What the tests hold it to: the session is
// reused only when it is as good as a new one (alive, on its database, in
// auto-commit with nothing pending), and an opening fails as it would have
// without the reuse.
#include <gtest/gtest.h>

#include <string>

#include "platform/Connection.h"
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

}  // namespace
