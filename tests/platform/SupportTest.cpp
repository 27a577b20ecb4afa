// The data sources list, and the test stand-ins the rest of the tests lean
// on: the recording SQL Server connection and the scripted operator.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Odbc.h"
#include "platform/Recordset.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using namespace platform;

// The test adds two data sources after the scratch database's own and expects them right after it
// in the order they were added, not sorted, so ZetaVentas comes before AlfaVentas; a connection
// opened by data source name alone must then reach the open state.
TEST(DataSources, ListsTheDataSourcesInTheOrderOfTheFile) {
    testsupport::ScratchDatabase db;
    testsupport::addDataSource("ZetaVentas", db.name());
    testsupport::addDataSource("AlfaVentas", db.name());
    std::vector<std::string> names = odbc::dataSources();
    // std::find returns end() for a missing name, so at gives names.size() when the name is
    // absent, and the ASSERT_LT below relies on that to catch a missing entry before the other
    // index checks.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at(db.name()), static_cast<long>(names.size()));
    EXPECT_EQ(at("ZetaVentas"), at(db.name()) + 1);
    EXPECT_EQ(at("AlfaVentas"), at(db.name()) + 2);

    Connection cn;
    cn.Open("DSN=AlfaVentas");
    EXPECT_EQ(cn.State(), adStateOpen);
}

// The recording server captures this connection string, and the last check of the next test
// expects it back character for character.
const char* const kSqlServer =
    "Provider=SQLOLEDB.1; Password=p; Persist Security Info=True; User ID=sa; Initial Catalog=Ventas; "
    "Data Source=SERVIDOR\\SQLEXPRESS";

// Each kind of scripting is exercised: answer sets a query's result set, affects sets the count
// Execute returns, and fail matches statements by a predicate and raises the given SQL Server
// error.
TEST(RecordingServer, RecordsStatementsAndAnswersFromItsScript) {
    testsupport::RecordingServer server;
    server.answer("sp_helpIndex  tblVentas", testsupport::table({"index_name"}, {{std::string("PK_VENTAS")}}));
    server.answer("sp_helpIndex  tblVacia", {});  // no result set at all
    server.affects("UPDATE tblVentas SET A=0 WHERE A IS NULL;", 3);
    server.fail([](const std::string& sql) { return sql.starts_with("DROP"); },
                testsupport::sqlServerError("42S02", 3701, "Cannot drop the table 'tblX'"));

    Connection cn;
    cn.ConnectionTimeout = 0;
    cn.Open(kSqlServer);
    EXPECT_EQ(cn.Execute("UPDATE tblVentas SET A=0 WHERE A IS NULL;"), 3);
    Recordset rs;
    rs.Open("sp_helpIndex  tblVentas", cn);
    // The filter names INDEX_NAME and 'pk_ventas' while the scripted column is index_name holding
    // PK_VENTAS, so the filter must match column names and text values regardless of case for EOF
    // to stay false.
    rs.Filter("INDEX_NAME='pk_ventas'");
    EXPECT_FALSE(rs.EOF());
    rs.Close();
    rs.Open("sp_helpIndex  tblVacia", cn);
    // A statement scripted with no result set leaves the recordset closed, not open and empty.
    EXPECT_EQ(rs.State(), adStateClosed);
    try {
        cn.Execute("DROP TABLE tblX;");
        FAIL();
    } catch (const Error& error) {
        // Number is not the native 3701 but the fixed value shown, and the description carries the
        // driver prefix ahead of the scripted text.
        EXPECT_EQ(error.Number(), -2147217865);
        EXPECT_EQ(error.Description(), "[FreeTDS][SQL Server]Cannot drop the table 'tblX'");
    }
    // A statement matching no script still succeeds and yields an open recordset with no rows.
    rs.Open("SELECT * FROM tblSinGuion;", cn);
    EXPECT_TRUE(rs.BOF() && rs.EOF()) << "an unscripted query has no rows";

    // Every statement is recorded in the order sent, including the DROP that failed.
    EXPECT_EQ(server.statements(),
              (std::vector<std::string>{"UPDATE tblVentas SET A=0 WHERE A IS NULL;", "sp_helpIndex  tblVentas",
                                        "sp_helpIndex  tblVacia", "DROP TABLE tblX;", "SELECT * FROM tblSinGuion;"}));
    EXPECT_EQ(server.connections(), std::vector<std::string>{kSqlServer});
}

// Only the SQL Server string is intercepted; the scratch database's string reaches the real
// server, so nothing is recorded and the table exists there, listed in lower case.
TEST(RecordingServer, LeavesOtherConnectionStringsToTheirProviders) {
    testsupport::ScratchDatabase db;
    testsupport::RecordingServer server;
    Connection cn;
    cn.Open(db.connectionString());
    cn.Execute("CREATE TABLE tblReal (ID INT);");
    EXPECT_TRUE(server.statements().empty());
    EXPECT_EQ(db.query("SHOW TABLES"), "tblreal\n");
}

// failOpen makes Open throw and leaves the connection in the closed state.
TEST(RecordingServer, CanRefuseTheConnection) {
    testsupport::RecordingServer server;
    server.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    Connection cn;
    EXPECT_THROW(cn.Open(kSqlServer), Error);
    EXPECT_EQ(cn.State(), adStateClosed);
}

// Every operator call is recorded in order, Refresh and DoEvents included, so the progress call is
// at index 1 after the mouse pointer call, and six calls in all.
TEST(ScriptedOperator, RecordsEveryCallAndAnswersBoxesFromItsQueue) {
    testsupport::ScriptedOperator window;
    Operator& op = window;
    // The queued answer also carries a text that the box's message must contain, here a fragment
    // of the message passed below.
    window.answerNextBox(vbRetry, "no responde");
    op.SetMousePointer(vbHourglass);
    op.SetProgress("Revisando estructura para versión 8.6...");
    op.Refresh();
    op.DoEvents();
    // The style is a sum of a button set, an icon and a default button; buttonsOf, iconOf and
    // defaultButtonOf split it back into those three parts.
    int answer = op.MsgBox("El servidor no responde", vbRetryCancel + vbExclamation + vbDefaultButton2, "-2147467259");
    op.SetCaption("Actualización de Bases de Datos");

    EXPECT_EQ(answer, vbRetry);
    EXPECT_EQ(op.Progress(), "Revisando estructura para versión 8.6...");
    EXPECT_EQ(window.pointer(), vbHourglass);
    ASSERT_EQ(window.calls().size(), 6u);
    EXPECT_EQ(window.calls()[1].kind, testsupport::ScriptedOperator::Call::Progress);
    auto boxes = window.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(buttonsOf(boxes[0].style), vbRetryCancel);
    EXPECT_EQ(iconOf(boxes[0].style), vbExclamation);
    EXPECT_EQ(defaultButtonOf(boxes[0].style), vbDefaultButton2);
    EXPECT_EQ(boxes[0].title, "-2147467259");
}

// A box with no queued answer records a nonfatal "unexpected box" failure and returns vbNo; an
// answer still queued when the operator is destroyed records a "never shown" failure.
TEST(ScriptedOperator, AnUnexpectedBoxFailsTheTest) {
    testsupport::ScriptedOperator window;
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = window.MsgBox("¿Continuar?", vbYesNo, "Actualizador"), "unexpected box");
    EXPECT_EQ(answer, vbNo);
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ScriptedOperator unused;
            unused.answerNextBox(vbOK);
        },
        "never shown");
}

}  // namespace
