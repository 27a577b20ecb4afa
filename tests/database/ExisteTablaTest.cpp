// The probes for the companion users tables: on the real MariaDB, and on SQL
// Server through the recording connection.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

// Checks ExisteTablaACUsuarios and ExisteTablaDpUsuarios in two ways. On MySql they run against a
// scratch MariaDB seeded per case and find the users table whatever its letter case, a view of
// that name included, but not a longer name. On any other engine value they send EXEC sp_tables
// through the recording connection and look only at its third column. A failing listing, a
// connection without a database and a connection never opened all raise platform::Error to the
// caller.
struct ProbeCase {
    const char* seed;
    bool ac;
    bool dp;
};

TEST(ExisteTabla, FindsTheUsersTablesOnMySqlWhateverTheirCase) {
    const std::vector<ProbeCase> cases = {
        {"CREATE TABLE tblAC_Usuarios (Id_Usuario INT);", true, false},
        {"CREATE TABLE TBLDP_USUARIOS (Id_Usuario INT);", false, true},
        {"CREATE TABLE tblAC_Usuarios2 (A INT); CREATE VIEW tblDp_Usuarios AS SELECT 1 AS A;", false, true},
        {"CREATE TABLE tblUsuarios (A INT);", false, false},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.seed);
        testsupport::ScratchDatabase database(c.seed);
        platform::Connection cn;
        cn.Open(database.connectionString());
        EXPECT_EQ(ExisteTablaACUsuarios(cn, MotorBD::MySql), c.ac);
        EXPECT_EQ(ExisteTablaDpUsuarios(cn, MotorBD::MySql), c.dp);
    }
}

TEST(ExisteTabla, ReadsTheThirdColumnOfSpTablesForAnyOtherEngine) {
    // Engine 0 and Access take the same path as SqlServer. Each probe sends its own EXEC
    // sp_tables, two in all.
    for (MotorBD engine : {MotorBD::SqlServer, MotorBD::Access, static_cast<MotorBD>(0)}) {
        SCOPED_TRACE(testing::Message() << "engine " << engine);
        testsupport::RecordingServer server;
        server.answer("EXEC sp_tables;",
                      testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"},
                                         {{"Suite", "dbo", "tblAC_Usuarios", "TABLE", platform::Null{}},
                                          {"Suite", "tblDp_Usuarios", "tblDp_Config", "TABLE", platform::Null{}}}));
        platform::Connection cn;
        cn.Open("Provider=SQLOLEDB.1;Data Source=SERVIDOR;Initial Catalog=Suite");
        EXPECT_TRUE(ExisteTablaACUsuarios(cn, engine));
        EXPECT_FALSE(ExisteTablaDpUsuarios(cn, engine));  // the name in another column does not count
        EXPECT_EQ(server.statements(), (std::vector<std::string>{"EXEC sp_tables;", "EXEC sp_tables;"}));
    }
}

TEST(ExisteTabla, AListingThatFailsRisesToTheCaller) {
    testsupport::RecordingServer server;
    server.fail("EXEC sp_tables;", testsupport::sqlServerError("42000", 2812, "Could not find stored procedure."));
    platform::Connection cn;
    cn.Open("Provider=SQLOLEDB.1;Data Source=SERVIDOR;Initial Catalog=Suite");
    EXPECT_THROW(ExisteTablaACUsuarios(cn, MotorBD::SqlServer), platform::Error);

    // MariaDB refuses "SHOW TABLES;" on a connection without a database.
    const std::string noDatabase = "sin_base_" + std::to_string(::getpid());
    testsupport::addDataSource(noDatabase, "");
    platform::Connection unselected;
    unselected.Open("DSN=" + noDatabase);
    try {
        ExisteTablaDpUsuarios(unselected, MotorBD::MySql);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.NativeError(), 1046);  // no database selected
    }

    // Never opened, so the probe raises the invalid-connection ADO error.
    platform::Connection closed;
    try {
        ExisteTablaDpUsuarios(closed, MotorBD::MySql);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), platform::ado::adErrInvalidConnection);
    }
}

}  // namespace
