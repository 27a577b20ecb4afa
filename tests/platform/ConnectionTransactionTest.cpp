// Transactions on the real MariaDB: what a commit keeps and a rollback undoes,
// as a second session sees it, and the errors of transactions out of turn.
#include <gtest/gtest.h>

#include <string>

#include "support/Errors.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "support/TestServer.h"

namespace {

using namespace platform;

const char* const kSeed = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL) ENGINE=InnoDB;
INSERT INTO tblVersion VALUES (500, 0);
)sql";

using testsupport::errorNumber;

class ConnectionTransactionTest : public testing::Test {
protected:
    ConnectionTransactionTest() : db(kSeed) { cn.Open(db.connectionString()); }

    // What another session reads: only committed rows.
    std::string versions() const { return db.query("SELECT VER FROM tblVersion ORDER BY VER;"); }

    testsupport::ScratchDatabase db;
    Connection cn;
};

TEST_F(ConnectionTransactionTest, CommitKeepsTheStatementsAndRollbackUndoesThem) {
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute("DELETE FROM tblVersion;");
    cn.Execute("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (510,0);");
    EXPECT_EQ(versions(), "500\n") << "nothing is visible before the commit";
    cn.CommitTrans();
    EXPECT_EQ(versions(), "510\n");
    cn.Execute("UPDATE tblVersion SET CXC_CENTRAL=1;");
    EXPECT_EQ(db.query("SELECT CXC_CENTRAL FROM tblVersion;"), "1\n") << "after the commit each statement commits";

    cn.BeginTrans();
    cn.Execute("DELETE FROM tblVersion;");
    cn.RollbackTrans();
    EXPECT_EQ(versions(), "510\n");
}

TEST_F(ConnectionTransactionTest, StatementsCommitOneByOneOutsideATransaction) {
    cn.BeginTrans();
    cn.RollbackTrans();
    cn.Execute("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (520,0);");
    EXPECT_EQ(versions(), "500\n520\n");
}

TEST_F(ConnectionTransactionTest, ClosingWithAnOpenTransactionRollsItBack) {
    cn.BeginTrans();
    cn.Execute("DELETE FROM tblVersion;");
    cn.Close();
    EXPECT_EQ(versions(), "500\n");

    {
        Connection released;
        released.Open(db.connectionString());
        released.BeginTrans();
        released.Execute("DELETE FROM tblVersion;");
    }  // released without a Close
    EXPECT_EQ(versions(), "500\n");
}

// A commit the server cannot make (here its session is gone, killed from
// another session while the transaction was open, and the server rolled the
// transaction back) is a failure, never read as success, and nothing of the
// transaction is there. What the connection runs afterwards fails as on a
// closed connection instead of running outside any transaction.
TEST_F(ConnectionTransactionTest, ACommitTheServerRefusesIsAFailureAndKeepsNothing) {
    Recordset rs;
    rs.Open("SELECT CONNECTION_ID() AS ID;", cn);
    const long session = CLng(rs.Fields("ID").Value());
    rs.Close();
    cn.BeginTrans();
    cn.Execute("DELETE FROM tblVersion;");
    cn.Execute("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (510,0);");
    testsupport::runSql("KILL CONNECTION " + std::to_string(session) + ";");

    try {
        cn.CommitTrans();
        ADD_FAILURE() << "the commit read as success";
    } catch (const Error& error) {
        EXPECT_EQ(error.SQLState().substr(0, 2), "08") << error.Description();
    }
    EXPECT_EQ(versions(), "500\n");
    EXPECT_EQ(errorNumber([&] { cn.Execute("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (520,0);"); }),
              ado::adErrObjectClosed);
    EXPECT_EQ(versions(), "500\n");
}

TEST_F(ConnectionTransactionTest, TransactionsOutOfTurnRaiseAdoErrors) {
    EXPECT_EQ(errorNumber([&] { cn.CommitTrans(); }), -2147168242);
    EXPECT_EQ(errorNumber([&] { cn.RollbackTrans(); }), -2147168242);
    cn.BeginTrans();
    EXPECT_EQ(errorNumber([&] { cn.BeginTrans(); }), -2147168237);
    cn.CommitTrans();

    Connection closed;
    EXPECT_EQ(errorNumber([&] { closed.BeginTrans(); }), ado::adErrObjectClosed);
    EXPECT_EQ(errorNumber([&] { closed.CommitTrans(); }), ado::adErrObjectClosed);
    cn.BeginTrans();
    cn.Close();
    cn.Open(db.connectionString());
    EXPECT_EQ(errorNumber([&] { cn.CommitTrans(); }), -2147168242) << "a new session starts without one";
}

}  // namespace
