// The catalog pass on SQL Server, as the exact texts it sends through the
// recording connection, interleaved with its progress texts, yields and boxes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PassFixture.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"

namespace {

using passtest::progressLine;
using passtest::TracingOperator;
using testing::ElementsAre;
using testsupport::RecordingServer;

// Runs the SQL Server catalog pass through runPass against a RecordingServer and a
// TracingOperator, and checks one merged trace in which every statement the pass sends shows up as
// an "sql: " line, in order, among the operator's progress lines, yields and boxes. Each test
// scripts the server first: the sp_tables listing, the column and index listings, and failures
// tied to a statement text or a predicate. It then loads a catalog from text, runs the pass and
// compares the trace. The outcome's two flags, its caption and the list of connection strings
// opened show how the pass ended.
const char* const kConnection =
    "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=clave;Initial Catalog=Suite;"
    "Data Source=SERVIDOR\\SQLEXPRESS";
// Closing progress text. Each pass that gets through all its tables ends its trace with this line
// and one last yield.
const char* const kFinal = "progress: Base de datos generada...";

// Builds the sp_tables answer with the listing's five columns. Each name goes into the third
// column, TABLE_NAME, next to a fixed qualifier, owner and type and a null remark. An empty vector
// gives a listing with no tables, so in the cases below every catalog table is new and gets CREATE
// TABLE.
platform::ResultSet spTables(const std::vector<std::string>& names) {
    std::vector<std::vector<platform::Variant>> rows;
    for (const std::string& name : names) rows.push_back({"Suite", "dbo", name, "TABLE", platform::Null{}});
    return testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"},
                              std::move(rows));
}

// One-column answer for the INFORMATION_SCHEMA query. Its rows are the columns the pass treats as
// already present. In the second case the lowercase "cod1_art" still counts as COD1_ART, so only
// PRECIO and FECHA are added.
platform::ResultSet columnNames(const std::vector<std::string>& names) {
    std::vector<std::vector<platform::Variant>> rows;
    for (const std::string& name : names) rows.push_back({name});
    return testsupport::table({"COLUMN_NAME"}, std::move(rows));
}

// sp_helpIndex answer in which only index_name varies; the description and keys are fixed text. In
// the second case the lowercase "pk_tblarticulos" matches PK_tblArticulos, so only
// IX_tblArticulos_DES is created.
platform::ResultSet helpIndex(const std::vector<std::string>& names) {
    std::vector<std::vector<platform::Variant>> rows;
    for (const std::string& name : names) rows.push_back({name, "nonclustered located on PRIMARY", "X"});
    return testsupport::table({"index_name", "index_description", "index_keys"}, std::move(rows));
}

// sp_helpIndex on a table without any index answers no result set at all.
const platform::ResultSet kNoResultSet{};

// One scenario of the table-driven test. It holds a label for SCOPED_TRACE, the catalog text, the
// server script, the defaults flag and kind passed unchanged to runPass, and the full expected
// trace.
struct SqlServerCase {
    const char* what;
    const char* catalog;
    std::function<void(RecordingServer&)> script;
    bool defaults;
    std::uint8_t kind;
    std::vector<std::string> trace;
};

// Empty subclass, so the tests below run on passtest::PassTest and call its runPass.
class SqlServerPassTest : public passtest::PassTest {};

// Each scenario runs on a fresh catalog, server and operator, so no scripted answer or recorded
// statement carries over to the next. With defaults true, a new table's default record is inserted
// right after its CREATE TABLE. The first case inserts it again after its indices, while the
// fourth case, whose table has no index, shows only the first insert.
TEST_F(SqlServerPassTest, SendsTheStatementsOfEachBranch) {
    const std::vector<SqlServerCase> cases = {
        {"a new table: its definitions, its records, its constraints and a plain index, its records again",
         R"(
            table tblEmpresa
              COD_EMPRESA  smallint
              " NOM_EMP "  varchar(60)
              XML_DATOS    text
              IMGBIT_LOGO  smallint
              xml_otro     date
              index PK_tblEmpresa primary unique: COD_EMPRESA
              index UQ_tblEmpresa_NOM unique: " NOM_EMP "
              index IX_tblEmpresa_XML: COD_EMPRESA, xml_otro
              default 1
                COD_EMPRESA=1
                " NOM_EMP "=GENERAL
         )",
         [](RecordingServer& server) {
             // Only another table is listed, so tblEmpresa is new. In the expected CREATE TABLE
             // the quoted " NOM_EMP " is trimmed to NOM_EMP, and XML_DATOS and IMGBIT_LOGO become
             // nvarchar(max) whatever their declared type. The lowercase xml_otro keeps DATE.
             server.answer("EXEC sp_tables;", spTables({"tblOtra"}));
             // No result set means none of the three catalog indices counts as present, so both
             // constraints and the plain index are all sent.
             server.answer("sp_helpIndex  tblEmpresa", kNoResultSet);
         },
         true,
         0,
         {"sql: EXEC sp_tables;", progressLine("tblEmpresa"), "yield",
          "sql: CREATE TABLE tblEmpresa (COD_EMPRESA SMALLINT NOT NULL DEFAULT(0),NOM_EMP VARCHAR(60) NOT NULL "
          "DEFAULT(''),XML_DATOS nvarchar(max),IMGBIT_LOGO nvarchar(max),xml_otro DATE);",
          "sql: INSERT INTO tblEmpresa (COD_EMPRESA,NOM_EMP) VALUES (1,'GENERAL');", "sql: sp_helpIndex  tblEmpresa",
          "sql: ALTER TABLE tblEmpresa ADD CONSTRAINT PK_tblEmpresa PRIMARY KEY (COD_EMPRESA);", "yield",
          "sql: ALTER TABLE tblEmpresa ADD CONSTRAINT UQ_tblEmpresa_NOM UNIQUE (NOM_EMP);", "yield",
          "sql: CREATE INDEX IX_tblEmpresa_XML ON tblEmpresa (COD_EMPRESA,xml_otro);",
          progressLine("Agregando registros default..."), "yield",
          "sql: INSERT INTO tblEmpresa (COD_EMPRESA,NOM_EMP) VALUES (1,'GENERAL');", kFinal, "yield"}},

        {"an existing table listed in another case: the columns and the index it lacks, one listing each",
         R"(
            table tblArticulos
              COD1_ART  varchar(20)
              DES1_ART  varchar(100)
              PRECIO    decimal
              FECHA     date
              index PK_tblArticulos primary unique: COD1_ART
              index IX_tblArticulos_DES: DES1_ART
         )",
         [](RecordingServer& server) {
             // The listing gives the name in capitals, yet the pass treats tblArticulos as
             // existing: it reads its columns instead of creating it.
             server.answer("EXEC sp_tables;", spTables({"TBLARTICULOS"}));
             // Only two of the four catalog columns are reported, so ALTER TABLE ... ADD is sent
             // for PRECIO and FECHA alone. Because defaults is false in this case, no INSERT
             // appears.
             server.answer("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblArticulos'",
                           columnNames({"cod1_art", "DES1_ART"}));
             server.answer("sp_helpIndex  tblArticulos", helpIndex({"pk_tblarticulos"}));
         },
         false,
         0,
         {"sql: EXEC sp_tables;", progressLine("tblArticulos"), "yield",
          "sql: SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblArticulos'",
          "sql: ALTER TABLE tblArticulos ADD PRECIO DECIMAL(13,4) NOT NULL DEFAULT(0.0000)",
          "sql: ALTER TABLE tblArticulos ADD FECHA DATE", "sql: sp_helpIndex  tblArticulos", "yield",
          "sql: CREATE INDEX IX_tblArticulos_DES ON tblArticulos (DES1_ART);", kFinal, "yield"}},

        {"a table without indices whose first constraint fails: the next is still sent, then its records",
         R"(
            table tblMontosTA
              COD_EMPRESA  smallint
              CLAVE_TA     varchar(15)
              index PK_tblMontosTA primary unique: COD_EMPRESA, CLAVE_TA
              index UQ_tblMontosTA unique: CLAVE_TA
              default 1
                COD_EMPRESA=1
                CLAVE_TA=T20
         )",
         [](RecordingServer& server) {
             // The table exists with both its columns, so no ALTER TABLE ADD is sent and the pass
             // goes straight from the column query to the indices.
             server.answer("EXEC sp_tables;", spTables({"tblMontosTA"}));
             server.answer("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblMontosTA'",
                           columnNames({"COD_EMPRESA", "CLAVE_TA"}));
             server.answer("sp_helpIndex  tblMontosTA", kNoResultSet);
             // The primary key fails with a SQL Server error. The expected trace still holds the
             // unique constraint and the default record, has no box, and both flags stay false.
             server.fail("ALTER TABLE tblMontosTA ADD CONSTRAINT PK_tblMontosTA PRIMARY KEY (COD_EMPRESA,CLAVE_TA);",
                         testsupport::sqlServerError("42000", 1505, "CREATE UNIQUE INDEX terminated."));
         },
         true,
         0,
         {"sql: EXEC sp_tables;", progressLine("tblMontosTA"), "yield",
          "sql: SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblMontosTA'",
          "sql: sp_helpIndex  tblMontosTA",
          "sql: ALTER TABLE tblMontosTA ADD CONSTRAINT PK_tblMontosTA PRIMARY KEY (COD_EMPRESA,CLAVE_TA);",
          "sql: ALTER TABLE tblMontosTA ADD CONSTRAINT UQ_tblMontosTA UNIQUE (CLAVE_TA);",
          progressLine("Agregando registros default..."), "yield",
          "sql: INSERT INTO tblMontosTA (COD_EMPRESA,CLAVE_TA) VALUES (1,'T20');", kFinal, "yield"}},

        {"a new table without a key is offered its records once",
         R"(
            table tblBitacora
              EVENTO  varchar(30)
              default 1
                EVENTO=ALTA
         )",
         [](RecordingServer& server) { server.answer("EXEC sp_tables;", spTables({})); },
         true,
         0,
         {"sql: EXEC sp_tables;", progressLine("tblBitacora"), "yield",
          "sql: CREATE TABLE tblBitacora (EVENTO VARCHAR(30) NOT NULL DEFAULT(''));",
          "sql: INSERT INTO tblBitacora (EVENTO) VALUES ('ALTA');", progressLine("Agregando registros default..."),
          "yield", kFinal, "yield"}},

        {"a companion kind takes only its own tables, in name order",
         R"(
            table tblPrincipal
              A  smallint
            table tblDp_Usuarios bd=12
              Id_Usuario  smallint
            table tblDp_Config bd=12
              Version_Dp  varchar(10)
            table tblAC_Usuarios bd=11
              A  smallint
            table tblOtro bd=5
              A  smallint
         )",
         [](RecordingServer& server) { server.answer("EXEC sp_tables;", spTables({})); },
         false,
         12,
         {"sql: EXEC sp_tables;", progressLine("tblDp_Config"), "yield",
          "sql: CREATE TABLE tblDp_Config (Version_Dp VARCHAR(10) NOT NULL DEFAULT(''));",
          progressLine("tblDp_Usuarios"), "yield",
          "sql: CREATE TABLE tblDp_Usuarios (Id_Usuario SMALLINT NOT NULL DEFAULT(0));", kFinal, "yield"}},
    };
    for (const SqlServerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives only for this loop iteration, so each case loads its own catalog.
        testsupport::CatalogFixture catalog(c.catalog);
        RecordingServer server;
        c.script(server);
        // The operator is given the server's statement list. Its trace then holds those statements
        // and its own entries in the order they happened.
        TracingOperator op([&]() -> const std::vector<std::string>& { return server.statements(); });

        // Kind 0 is passed by every case but the last, which passes 12. That case gets only the
        // bd=12 tables, in name order: tblDp_Config before tblDp_Usuarios.
        passtest::PassOutcome outcome = runPass(op, kConnection, MotorBD::SqlServer, "Suite", c.defaults, c.kind);

        EXPECT_EQ(op.trace(), c.trace);
        EXPECT_FALSE(outcome.bExisteError);
        EXPECT_FALSE(outcome.hayError);
        // Exactly one connection per case, opened with kConnection unchanged.
        EXPECT_EQ(server.connections(), std::vector<std::string>{kConnection});
    }
}

// A failing CREATE TABLE stops the pass at tblB, so tblC is never reached. The box shows the error
// number and the driver text, and the caption gets the table name appended after a blank line.
// Both flags stay false after the OK answer.
TEST_F(SqlServerPassTest, AnErrorEndsThePassAtItsTableWithABox) {
    testsupport::CatalogFixture catalog(R"(
        table tblA
          X  smallint
        table tblB
          X  smallint
        table tblC
          X  smallint
    )");
    RecordingServer server;
    server.answer("EXEC sp_tables;", spTables({}));
    server.fail("CREATE TABLE tblB (X SMALLINT NOT NULL DEFAULT(0));",
                testsupport::sqlServerError("42S01", 2714, "There is already an object named 'tblB' in the database."));
    TracingOperator op([&]() -> const std::vector<std::string>& { return server.statements(); });
    op.answerNextBox(platform::vbOK, "tblB");

    passtest::PassOutcome outcome = runPass(op, kConnection, MotorBD::SqlServer, "Suite");

    EXPECT_THAT(op.trace(),
                ElementsAre("sql: EXEC sp_tables;", progressLine("tblA"), "yield",
                            "sql: CREATE TABLE tblA (X SMALLINT NOT NULL DEFAULT(0));", progressLine("tblB"), "yield",
                            "sql: CREATE TABLE tblB (X SMALLINT NOT NULL DEFAULT(0));",
                            "box Actualización: Error -2147217900:\r\n[FreeTDS][SQL Server]There is already an "
                            "object named 'tblB' in the database."));
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_FALSE(outcome.hayError);
    // For example, kStepCaption followed by "\r\n\r\ntblB".
    EXPECT_EQ(outcome.caption, passtest::kStepCaption + "\r\n\r\ntblB");
}

// failOpen makes every open fail, so no statement is ever sent and the trace is just three
// identical boxes. The two Retry answers open the connection again, three times in all. Cancel
// then ends the pass with bExisteError set and the caption left at kStepCaption, with no table
// appended.
TEST_F(SqlServerPassTest, RetryRepeatsTheFailedOperationAndCancelSetsTheFlag) {
    testsupport::CatalogFixture catalog("table tblA\n  X smallint\n");
    RecordingServer server;
    server.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    TracingOperator op([&]() -> const std::vector<std::string>& { return server.statements(); });
    op.answerNextBox(platform::vbRetry);
    op.answerNextBox(platform::vbRetry);
    op.answerNextBox(platform::vbCancel);

    passtest::PassOutcome outcome = runPass(op, kConnection, MotorBD::SqlServer, "Suite");

    const std::string box = "box -2147467259: [FreeTDS][SQL Server]Unable to connect to data source";
    EXPECT_THAT(op.trace(), ElementsAre(box, box, box));
    // The open failure asks with Retry and Cancel buttons.
    EXPECT_EQ(op.boxes().at(0).style, platform::vbRetryCancel);
    EXPECT_EQ(server.connections().size(), 3u);
    EXPECT_TRUE(outcome.bExisteError);
    EXPECT_FALSE(outcome.hayError);
    EXPECT_EQ(outcome.caption, passtest::kStepCaption);
}

// The first sp_tables fails and the Retry answer sends the same listing again. The second listing
// shows tblA with its only column, so the column query is the only statement sent before the
// closing text.
TEST_F(SqlServerPassTest, RetryAfterAFailedListingReadsItAgainOnTheOpenConnection) {
    testsupport::CatalogFixture catalog("table tblA\n  X smallint\n");
    RecordingServer server;
    // failures is held by the lambda and incremented only when the listing is sent, so the
    // predicate matches the first EXEC sp_tables and none after it.
    server.fail([failures = 0](const std::string& sql) mutable { return sql == "EXEC sp_tables;" && failures++ == 0; },
                testsupport::sqlServerError("HYT00", 0, "Timeout expired"));
    server.answer("EXEC sp_tables;", spTables({"tblA"}));
    server.answer("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblA'", columnNames({"X"}));
    TracingOperator op([&]() -> const std::vector<std::string>& { return server.statements(); });
    op.answerNextBox(platform::vbRetry, "Timeout expired");

    passtest::PassOutcome outcome = runPass(op, kConnection, MotorBD::SqlServer, "Suite");

    EXPECT_THAT(op.trace(),
                ElementsAre("sql: EXEC sp_tables;", "box -2147217871: [FreeTDS][SQL Server]Timeout expired",
                            "sql: EXEC sp_tables;", progressLine("tblA"), "yield",
                            "sql: SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = 'tblA'", kFinal,
                            "yield"));
    // The listing is retried on the connection already open. The failed-open test above, by
    // contrast, opens a new connection for each retry.
    EXPECT_EQ(server.connections().size(), 1u);
    EXPECT_FALSE(outcome.bExisteError);
}

// A lost connection is no failure of one table, index or record: wherever it
// meets it (the opening listing, which a Retry would only read again on the
// dead connection, included), the pass shows no box, goes no further and lets
// it rise to the step.
TEST_F(SqlServerPassTest, ALostConnectionEndsThePassWithoutABoxAndRises) {
    testsupport::CatalogFixture catalog(R"(
        table tblA
          X  smallint
          index IX_tblA: X
          default 1
            X=1
        table tblB
          X  smallint
    )");
    // The points where the link drops: the opening listing, the new table, its default record and
    // its index. The last statement sent must be the failing one, so nothing follows it.
    const char* const fallidas[] = {"EXEC sp_tables;", "CREATE TABLE tblA (X SMALLINT NOT NULL DEFAULT(0));",
                                    "INSERT INTO tblA (X) VALUES (1);", "CREATE INDEX IX_tblA ON tblA (X);"};
    // A fresh server and operator for each point, so one point's scripted failure and recorded
    // statements do not carry over to the next.
    for (const std::string fallida : fallidas) {
        SCOPED_TRACE(fallida);
        RecordingServer server;
        server.fail(fallida, testsupport::sqlServerError("08S01", 0, "Communication link failure"));
        server.answer("EXEC sp_tables;", spTables({}));
        server.answer("sp_helpIndex  tblA", kNoResultSet);
        TracingOperator op([&]() -> const std::vector<std::string>& { return server.statements(); });

        bool perdida = false;
        try {
            runPass(op, kConnection, MotorBD::SqlServer, "Suite", true);
        } catch (const platform::Error& error) {
            // Only the error's own ConnectionLost() counts. Any other platform::Error leaves
            // perdida false and fails the check below.
            perdida = error.ConnectionLost();
        }

        EXPECT_TRUE(perdida);
        ASSERT_FALSE(server.statements().empty());
        EXPECT_EQ(server.statements().back(), fallida);
        // No trace entry may begin with "box", at any of the four points.
        EXPECT_THAT(op.trace(), testing::Not(testing::Contains(testing::StartsWith("box"))));
    }
}

}  // namespace
