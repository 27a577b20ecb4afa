// Transactions on the real MariaDB: what a commit keeps and a rollback undoes,
// as a second session sees it, and the errors of transactions out of turn.
#include <gtest/gtest.h>

#include <string>

#include "support/Errors.h"
#include "platform/Connection.h"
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
