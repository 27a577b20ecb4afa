// The catalog pass on MySQL, against the real MariaDB: what it creates, adds
// and drops, what a second pass does, default records, the database-name
// check, the connection box, an error in the middle, and the order of its
// progress texts, yields and statements.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PassFixture.h"
#include "support/CatalogFixture.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

namespace {

using passtest::kStepCaption;
using passtest::MariaDbRecorder;
using passtest::progressLine;
using passtest::TracingOperator;
using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::CatalogFixture;
using testsupport::ScratchDatabase;

// The caption a pass leaves once it reaches its end. A pass stopped by an unexpected error leaves
// the step caption instead.
const char* const kFinalCaption = "Base de datos generada...";
// The exact text of the single column listing a pass sends, compared against both the recorder and
// the operator's trace.
const char* const kColumnsListing =
    "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE();";
const char* const kIndicesListing =
    "SELECT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE();";

// Reads the schema back from the server, one tab-separated line per column in table and position
// order, so tests check the real result rather than the statements sent.
std::string columns(const ScratchDatabase& database) {
    return database.query(
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA=DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION;");
}

// One line per index with its NON_UNIQUE flag (1 for a plain index, 0 for a unique one) and its
// columns joined in key order, so a two-column index shows as "PRECIO,COD1_ART".
std::string indices(const ScratchDatabase& database) {
    return database.query(
        "SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) "
        "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
        "GROUP BY TABLE_NAME, INDEX_NAME, NON_UNIQUE ORDER BY TABLE_NAME, INDEX_NAME;");
}

// Each test gets a recorder of everything sent to MariaDB and an operator that traces yields,
// progress and boxes and answers boxes as told.
class MySqlPassTest : public passtest::PassTest {
protected:
    // Runs the pass through the fixture's operator on the scratch database's own connection string
    // and name with the MySql engine. Defaults, kind and log path are off, 0 and empty unless a
    // test passes them.
    passtest::PassOutcome run(const ScratchDatabase& database, bool defaults = false, std::uint8_t kind = 0,
                              const std::string& rutaLog = {}) {
        return runPass(op, database.connectionString(), MotorBD::MySql, database.name(), defaults, kind, rutaLog);
    }

    // Keeps every statement sent during the test, across all passes run in it.
    MariaDbRecorder recorder;
    // The operator is given the recorder's statements through this callback; a test that wants
    // only one run's statements builds an operator with a narrower callback.
    TracingOperator op{[this]() -> const std::vector<std::string>& { return recorder.statements(); }};
};

// ---- what the pass changes ----------------------------------------------------

const char* const kArticulosCatalog = R"(
    table tblArticulos
      COD1_ART     varchar(20)
      DES1_ART     varchar(100)
      " PRECIO "   decimal
      XML_CFDI     smallint
      xml_nota     varchar(10)
      IMGBIT_FOTO  smallint
      index PK_tblArticulos primary: COD1_ART
      index IX_tblArticulos_DES: DES1_ART
      index UQ_tblArticulos_PRECIO unique: " PRECIO ", COD1_ART
    table tblEmpresa
      COD_EMPRESA  smallint
      NOM_EMPRESA  varchar(30)
      index PK_tblEmpresa primary unique: COD_EMPRESA
    table tblObsoleta bd=5
      X  smallint
    table tblAC_Usuarios bd=11
      Id_Usuario  autoincrement
)";

// The server lists its tables in lower case; the catalog names them in mixed case.
const char* const kArticulosSeed =
    "CREATE TABLE TBLARTICULOS (COD1_ART VARCHAR(20) NOT NULL DEFAULT '', DES1_ART VARCHAR(50) NOT NULL DEFAULT '', "
    "VIEJA INT, KEY IX_Viejo (DES1_ART, VIEJA), KEY NUM_MOV (VIEJA), KEY ix_tblarticulos_des (VIEJA), "
    "UNIQUE KEY UQ_Viejo (VIEJA));"
    "CREATE TABLE tblOtra (A INT);";

// The seed names the table TBLARTICULOS, yet the pass alters it rather than creating tblArticulos,
// so table names match regardless of case. The catalog's " PRECIO " arrives trimmed as PRECIO.
// XML_CFDI and IMGBIT_FOTO, declared smallint, arrive as LONGTEXT and LONGBLOB, while xml_nota
// keeps varchar(10). tblObsoleta and tblAC_Usuarios, marked bd=5 and bd=11, are not created at
// kind 0.
TEST_F(MySqlPassTest, CompletesTheDatabaseAndASecondPassChangesNothing) {
    CatalogFixture catalog(kArticulosCatalog);
    ScratchDatabase database(kArticulosSeed);

    passtest::PassOutcome outcome = run(database);

    EXPECT_THAT(recorder.changes(),
                ElementsAre("ALTER TABLE tblArticulos ADD COLUMN PRECIO DECIMAL(13,4) NOT NULL DEFAULT 0.0000",
                            "ALTER TABLE tblArticulos ADD COLUMN XML_CFDI LONGTEXT NOT NULL",
                            "ALTER TABLE tblArticulos ADD COLUMN xml_nota VARCHAR(10) NOT NULL DEFAULT ''",
                            "ALTER TABLE tblArticulos ADD COLUMN IMGBIT_FOTO LONGBLOB",
                            // A primary catalog index is a plain index on MySQL unless it is unique.
                            "CREATE INDEX PK_tblArticulos ON tblArticulos (COD1_ART);",
                            "CREATE UNIQUE INDEX UQ_tblArticulos_PRECIO ON tblArticulos (PRECIO,COD1_ART);",
                            // Stale indices go in the server's order (unique ones first); one
                            // of several columns is listed once per column and dropped once.
                            "DROP INDEX UQ_Viejo ON tblArticulos;", "DROP INDEX IX_Viejo ON tblArticulos;",
                            "CREATE TABLE IF NOT EXISTS tblEmpresa (COD_EMPRESA SMALLINT NOT NULL DEFAULT 0,"
                            "NOM_EMPRESA VARCHAR(30) NOT NULL DEFAULT '');",
                            "CREATE UNIQUE INDEX PK_tblEmpresa ON tblEmpresa (COD_EMPRESA);", "FLUSH TABLES;"));
    // The database's columns and indices are listed once; a table created here has its indices listed.
    EXPECT_THAT(recorder.statements(), testing::IsSupersetOf({"SHOW DATABASES;", "SHOW TABLES;", kColumnsListing,
                                                              kIndicesListing, "SHOW INDEX FROM tblEmpresa"}));
    // The five extra statements are exactly the listings checked just above, so every other
    // statement of the pass is one of the changes.
    EXPECT_EQ(recorder.statements().size(), recorder.changes().size() + 5);

    // Existing columns keep their type; columns and tables the catalog lacks stay.
    EXPECT_EQ(columns(database),
              "tblarticulos\tCOD1_ART\tvarchar(20)\n"
              "tblarticulos\tDES1_ART\tvarchar(50)\n"
              "tblarticulos\tVIEJA\tint(11)\n"
              "tblarticulos\tPRECIO\tdecimal(13,4)\n"
              "tblarticulos\tXML_CFDI\tlongtext\n"
              "tblarticulos\txml_nota\tvarchar(10)\n"
              "tblarticulos\tIMGBIT_FOTO\tlongblob\n"
              "tblempresa\tCOD_EMPRESA\tsmallint(6)\n"
              "tblempresa\tNOM_EMPRESA\tvarchar(30)\n"
              "tblotra\tA\tint(11)\n");
    // NUM_MOV stays; an index of the catalog's name on other columns is left as it is.
    const std::string indicesAfterPass = indices(database);
    // IX_tblArticulos_DES was never created because ix_tblarticulos_des already bears that name in
    // another case. PK_tblArticulos shows NON_UNIQUE 1 because, not being marked unique, it became
    // a plain index.
    EXPECT_EQ(indicesAfterPass,
              "tblarticulos\tix_tblarticulos_des\t1\tVIEJA\n"
              "tblarticulos\tNUM_MOV\t1\tVIEJA\n"
              "tblarticulos\tPK_tblArticulos\t1\tCOD1_ART\n"
              "tblarticulos\tUQ_tblArticulos_PRECIO\t0\tPRECIO,COD1_ART\n"
              "tblempresa\tPK_tblEmpresa\t0\tCOD_EMPRESA\n");
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_FALSE(outcome.hayError);
    EXPECT_EQ(outcome.caption, kFinalCaption);

    // These snapshots are taken before the second pass, which must leave both unchanged.
    const std::string columnsAfterPass = columns(database);
    // The recorder still holds the first pass's statements, so only those after this count belong
    // to the second pass.
    const size_t statementsOfFirstPass = recorder.statements().size();
    run(database);
    // Nothing is missing now, so the second pass sends only the four listings and the flush. No
    // SHOW INDEX appears because no table is created.
    EXPECT_THAT(std::vector<std::string>(recorder.statements().begin() + static_cast<long>(statementsOfFirstPass),
                                         recorder.statements().end()),
                ElementsAre("SHOW DATABASES;", "SHOW TABLES;", kColumnsListing, kIndicesListing, "FLUSH TABLES;"));
    EXPECT_EQ(columns(database), columnsAfterPass);
    EXPECT_EQ(indices(database), indicesAfterPass);
}

// The listings kept by the pass answer as fresh ones would: a table the catalog
// names twice is complete after the first time.
TEST_F(MySqlPassTest, ATableNamedTwiceIsCompletedOnce) {
    // On the server TBLCAJAS is the same table as tblCajas, so the second entry must find the
    // column and index that the first entry added.
    CatalogFixture catalog(R"(
        table tblCajas
          COD_CAJA  smallint
          NUEVA     smallint
          index IX_tblCajas_NUEVA: NUEVA
        table TBLCAJAS
          COD_CAJA  smallint
          NUEVA     smallint
          index IX_tblCajas_NUEVA: NUEVA
    )");
    ScratchDatabase database("CREATE TABLE tblCajas (COD_CAJA SMALLINT, KEY IX_Viejo (COD_CAJA));");

    run(database);

    // There is exactly one change of each kind, though the catalog asks for the column and the
    // index twice.
    EXPECT_THAT(recorder.changes(), ElementsAre(testing::StartsWith("ALTER TABLE "),
                                                testing::StartsWith("CREATE INDEX IX_tblCajas_NUEVA ON "),
                                                testing::StartsWith("DROP INDEX IX_Viejo ON "), "FLUSH TABLES;"));
    // IX_Viejo is gone and only the catalog's index remains.
    EXPECT_EQ(indices(database), "tblcajas\tIX_tblCajas_NUEVA\t1\tNUEVA\n");
}

TEST_F(MySqlPassTest, TriesToDropAnUnlistedPrimaryKeyAndKeepsIt) {
    CatalogFixture catalog(R"(
        table tblCajas
          COD_CAJA  smallint
          index PK_tblCajas unique: COD_CAJA
    )");
    // PRIMARY is the server's name for this primary key, which the catalog does not list, so the
    // pass treats it as stale.
    ScratchDatabase database("CREATE TABLE tblCajas (COD_CAJA SMALLINT NOT NULL, PRIMARY KEY (COD_CAJA));");

    passtest::PassOutcome outcome = run(database);

    // The name stays unquoted, so the server refuses the drop; the refusal is ignored.
    EXPECT_THAT(recorder.changes(), ElementsAre("CREATE UNIQUE INDEX PK_tblCajas ON tblCajas (COD_CAJA);",
                                                "DROP INDEX PRIMARY ON tblCajas;", "FLUSH TABLES;"));
    // Both indices survive and the outcome carries no flag, so a refused drop neither stops the
    // pass nor marks it as failed.
    EXPECT_EQ(indices(database), "tblcajas\tPK_tblCajas\t0\tCOD_CAJA\ntblcajas\tPRIMARY\t0\tCOD_CAJA\n");
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_EQ(outcome.caption, kFinalCaption);
}

// Two rows share NUM_MOV 1, so the unique PK_tblAuxCaja cannot be built over them.
TEST_F(MySqlPassTest, AKeyTheRowsRepeatIsLoggedAndThePassGoesOn) {
    CatalogFixture catalog(R"(
        table tblAuxCaja
          COD_CAJ  smallint
          NUM_MOV  bigint
          index PK_tblAuxCaja primary unique: NUM_MOV
          index IX_tblAuxCaja_COD_CAJ: COD_CAJ
        table tblEmpresasTA
          COD_EMPRESA  smallint
    )");
    ScratchDatabase database(
        "CREATE TABLE tblAuxCaja (COD_CAJ SMALLINT, NUM_MOV BIGINT);"
        "INSERT INTO tblAuxCaja VALUES (1, 1), (2, 1);");
    // The pass is handed a log path inside a temporary folder, and the test reads back what was
    // written there.
    testsupport::TempFolder carpeta;
    const std::string rutaLog = (carpeta.path() / "Log_20240101-120000.log").string();

    passtest::PassOutcome outcome = run(database, false, 0, rutaLog);

    // The refused CREATE UNIQUE INDEX is still recorded, and the pass goes on to the next index
    // and the next table.
    EXPECT_THAT(recorder.changes(),
                ElementsAre("CREATE UNIQUE INDEX PK_tblAuxCaja ON tblAuxCaja (NUM_MOV);",
                            "CREATE INDEX IX_tblAuxCaja_COD_CAJ ON tblAuxCaja (COD_CAJ);",
                            "CREATE TABLE IF NOT EXISTS tblEmpresasTA (COD_EMPRESA SMALLINT NOT NULL DEFAULT 0);",
                            "FLUSH TABLES;"));
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_EQ(outcome.caption, kFinalCaption);
    // The duplicate key is reported only in the log; no box is shown.
    EXPECT_TRUE(op.boxes().empty());
    // The file is read in binary mode so the log's CRLF line ends reach the comparison unchanged.
    std::ifstream archivo(rutaLog, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
    EXPECT_THAT(log, testing::StartsWith("\r\nError en CrearBaseDeDatos :-2147217873\r\n"
                                         "No se creó el índice PK_tblAuxCaja de tblAuxCaja: "));
    EXPECT_THAT(log, HasSubstr("Duplicate entry '1' for key 'PK_tblAuxCaja'\r\n"));
}

// With defaults on, a table the pass creates gets its records right after its CREATE and before
// its indices. The records of the catalog's tables are offered again once every table is done.
TEST_F(MySqlPassTest, AddsDefaultRecordsAfterCreatingATableAndAgainAtTheEnd) {
    CatalogFixture catalog(R"(
        table tblEmpresa
          COD_EMPRESA  smallint
          NOM_EMPRESA  varchar(30)
          index PK_tblEmpresa primary unique: COD_EMPRESA
          default 1
            COD_EMPRESA=1
            NOM_EMPRESA=GENERAL
        table tblBitacora
          EVENTO  varchar(30)
          default 1
            EVENTO=ALTA
        table tblMonedas
          COD_MON  smallint
          index PK_tblMonedas unique: COD_MON
          default 1
            COD_MON=1
        table tblCatAlmacenes
          COD_ALM  smallint
          default 1
            COD_ALM=1
        table tblNotas
          NOTA  varchar(10)
    )");
    // tblMonedas and tblCatAlmacenes exist but are empty. tblNotas exists and has no records in
    // the catalog.
    ScratchDatabase database(
        "CREATE TABLE tblMonedas (COD_MON SMALLINT NOT NULL DEFAULT 0, UNIQUE KEY PK_tblMonedas (COD_MON));"
        "CREATE TABLE tblCatAlmacenes (COD_ALM SMALLINT NOT NULL DEFAULT 0);"
        "CREATE TABLE tblNotas (NOTA VARCHAR(10) NOT NULL DEFAULT '');");

    run(database, true);

    EXPECT_THAT(recorder.changes(),
                ElementsAre("CREATE TABLE IF NOT EXISTS tblBitacora (EVENTO VARCHAR(30) NOT NULL DEFAULT '');",
                            "INSERT INTO tblBitacora (EVENTO) VALUES ('ALTA');",
                            "CREATE TABLE IF NOT EXISTS tblEmpresa (COD_EMPRESA SMALLINT NOT NULL DEFAULT 0,"
                            "NOM_EMPRESA VARCHAR(30) NOT NULL DEFAULT '');",
                            "INSERT INTO tblEmpresa (COD_EMPRESA,NOM_EMPRESA) VALUES (1,'GENERAL');",
                            "CREATE UNIQUE INDEX PK_tblEmpresa ON tblEmpresa (COD_EMPRESA);",
                            // Once all tables are done: the new table's key refuses the second
                            // copy; a new table without a key is not offered its records again.
                            "INSERT INTO tblEmpresa (COD_EMPRESA,NOM_EMPRESA) VALUES (1,'GENERAL');",
                            "INSERT INTO tblMonedas (COD_MON) VALUES (1);", "FLUSH TABLES;"));
    EXPECT_EQ(database.query("SELECT COUNT(*) FROM tblBitacora;"), "1\n");
    // Only one row remains although two INSERTs were sent, because the unique index built after
    // the first INSERT refuses the second.
    EXPECT_EQ(database.query("SELECT COD_EMPRESA, NOM_EMPRESA FROM tblEmpresa;"), "1\tGENERAL\n");
    // tblMonedas already existed, so its one record arrives only in the final round.
    EXPECT_EQ(database.query("SELECT COD_MON FROM tblMonedas;"), "1\n");
    // An existing table without a key receives no records, not even in the final round.
    EXPECT_EQ(database.query("SELECT COUNT(*) FROM tblCatAlmacenes;"), "0\n");
    // One pause before each table that has records to write; none before
    // tblCatAlmacenes (it keeps its own rows) or tblNotas (it has none).
    EXPECT_EQ(sleeps, std::vector<unsigned>(4, 200u));
}

// One run per database kind, with the tables the server should list afterwards, in lower case and
// in the server's order.
struct KindCase {
    std::uint8_t kind;
    const char* table;
};

TEST_F(MySqlPassTest, EachDatabaseKindTakesItsOwnTables) {
    CatalogFixture catalog(R"(
        table tblPrincipal
          A  smallint
        table tblOtroSistema bd=5
          A  smallint
        table tblConsultorios bd=10
          A  smallint
        table tblAC_Usuarios bd=11
          A  smallint
        table tblDp_Config bd=12
          A  smallint
        table tblDiversa bd=7
          A  smallint
    )");
    // Kind 0 takes the tables without bd plus the bd=7 one, but not bd=5. Kinds 10, 11 and 12 each
    // take only the table marked with their own number.
    const std::vector<KindCase> cases = {
        {0, "tbldiversa\ntblprincipal\n"},
        {10, "tblconsultorios\n"},
        {11, "tblac_usuarios\n"},
        {12, "tbldp_config\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Each kind gets a fresh database, so no case sees tables left by an earlier one.
        ScratchDatabase database;
        run(database, false, c.kind);
        EXPECT_EQ(database.query("SHOW TABLES;"), c.table);
    }
}

// ---- the database name --------------------------------------------------------

TEST_F(MySqlPassTest, ADatabaseNameTheServerDoesNotListStopsThePass) {
    CatalogFixture catalog("table tblEmpresa\n  COD_EMPRESA smallint\n");
    ScratchDatabase database;
    // Another database's name, a name containing quotes and an empty name: none is in the server's
    // list, so each run must stop before creating anything.
    for (const std::string& name : {database.name() + "_otra", std::string("x' OR '1'='1"), std::string("")}) {
        SCOPED_TRACE(name);
        // The recorder keeps all runs' statements. The callback below hands nameOp only those sent
        // after this point, so each trace covers just its own run.
        const size_t start = recorder.statements().size();
        std::vector<std::string> sent;
        TracingOperator nameOp([&]() -> const std::vector<std::string>& {
            sent.assign(recorder.statements().begin() + static_cast<long>(start), recorder.statements().end());
            return sent;
        });
        // The pass shows one box for the unknown name, and it is answered with OK.
        nameOp.answerNextBox(platform::vbOK, "La base de datos no existe...");

        passtest::PassOutcome outcome = runPass(nameOp, database.connectionString(), MotorBD::MySql, name);

        // After the two listings the pass shows the box and goes straight to the final caption,
        // sending no table statements.
        EXPECT_THAT(nameOp.trace(), ElementsAre("yield", "sql: SHOW DATABASES;", "sql: SHOW TABLES;",
                                                "box Base de dato: La base de datos no existe...",
                                                "progress: Base de datos generada...", "yield"));
        EXPECT_EQ(nameOp.boxes().at(0).style, platform::vbOKOnly + platform::vbInformation);
        // Both flags are set, yet the caption still reads as finished.
        EXPECT_TRUE(outcome.bExisteError);
        EXPECT_TRUE(outcome.hayError);
        EXPECT_EQ(outcome.caption, kFinalCaption);
    }
    // Checked after all three runs: none of them created a table.
    EXPECT_EQ(database.query("SHOW TABLES;"), "");
}

TEST_F(MySqlPassTest, TheDatabaseNameMatchesWhateverItsCase) {
    CatalogFixture catalog("table tblEmpresa\n  COD_EMPRESA smallint\n");
    ScratchDatabase database;
    std::string upperName = database.name();
    // Casting to unsigned char keeps std::toupper defined for every byte of the name.
    for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // The upper-case name is still found among the server's databases, so the pass goes on and
    // creates the table.
    passtest::PassOutcome outcome = runPass(op, database.connectionString(), MotorBD::MySql, upperName);

    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_FALSE(outcome.hayError);
    EXPECT_EQ(database.query("SHOW TABLES;"), "tblempresa\n");
}

// ---- the connection box and errors ------------------------------------------------

TEST_F(MySqlPassTest, CancelInTheConnectionBoxSetsTheFlagAndLeavesTheCaption) {
    CatalogFixture catalog("table tblEmpresa\n  COD_EMPRESA smallint\n");
    // The only box, raised by the failed connection, is answered with Cancel.
    op.answerNextBox(platform::vbCancel, "Data source name not found");

    // This DSN does not exist, so opening the connection fails before any statement is sent.
    passtest::PassOutcome outcome = runPass(op, "DSN=no_existe_en_el_servidor", MotorBD::MySql, "no_existe_en_el_servidor");

    ASSERT_EQ(op.boxes().size(), 1u);
    EXPECT_EQ(op.boxes()[0].style, platform::vbRetryCancel);
    // The box offers Retry and Cancel, and its title carries the error number.
    EXPECT_EQ(op.boxes()[0].title, "-2147467259");
    EXPECT_TRUE(outcome.bExisteError);
    // Cancel sets bExisteError only. hayError stays false and the caption stays at the step's.
    EXPECT_FALSE(outcome.hayError);
    EXPECT_EQ(outcome.caption, kStepCaption);
    EXPECT_TRUE(recorder.statements().empty());
}

TEST_F(MySqlPassTest, RetryRepeatsTheFailedOpening) {
    CatalogFixture catalog("table tblEmpresa\n  COD_EMPRESA smallint\n");
    const std::filesystem::path file = catalog.catalogFile();
    // Moving the catalog file aside makes its opening fail. The box callback moves it back, so the
    // Retry answer finds it in place.
    std::filesystem::rename(file, catalog.folder() / "aparte.mdb");
    op.onBox = [&] { std::filesystem::rename(catalog.folder() / "aparte.mdb", file); };
    op.answerNextBox(platform::vbRetry, "Could not find file");
    ScratchDatabase database;

    passtest::PassOutcome outcome = run(database);

    // Only one box appears: the repeated opening succeeded and the pass ran to its end.
    EXPECT_EQ(op.boxes().size(), 1u);
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_EQ(outcome.caption, kFinalCaption);
    EXPECT_EQ(database.query("SHOW TABLES;"), "tblempresa\n");
}

TEST_F(MySqlPassTest, AnUnexpectedErrorShowsItsBoxAndEndsThePassWithoutTheFlag) {
    // Code 8 has no column type: the server refuses tblB's CREATE.
    CatalogFixture catalog(R"(
        table tblA
          X  smallint
        table tblB
          X  code(8)
        table tblC
          X  smallint
    )");
    ScratchDatabase database;
    // The error box raised by tblB's refused CREATE is answered with OK.
    op.answerNextBox(platform::vbOK, "SQL syntax");

    passtest::PassOutcome outcome = run(database);

    ASSERT_EQ(op.boxes().size(), 1u);
    EXPECT_EQ(op.boxes()[0].title, "Actualización");
    EXPECT_EQ(op.boxes()[0].style, platform::vbOKOnly);
    EXPECT_THAT(op.boxes()[0].text, testing::StartsWith("Error -2147217900:\r\n[ma-"));
    EXPECT_FALSE(outcome.bExisteError);
    EXPECT_FALSE(outcome.hayError);
    // The caption names the failing table after a blank line.
    EXPECT_EQ(outcome.caption, kStepCaption + "\r\n\r\ntblB");
    // tblA was created before the error and tblC never was, so the pass ends at tblB without
    // sending the flush.
    EXPECT_EQ(database.query("SHOW TABLES;"), "tbla\n");
    EXPECT_THAT(recorder.changes(), testing::Not(testing::Contains("FLUSH TABLES;")));
}

TEST_F(MySqlPassTest, AnEngineThatIsNeitherMySqlNorSqlServerOnlySetsTheCaption) {
    CatalogFixture catalog("table tblEmpresa\n  COD_EMPRESA smallint\n");
    ScratchDatabase database;
    // Access and two values outside the named engines all skip the catalog work. No statement is
    // sent and no table appears, though the caption reads as finished.
    for (MotorBD engine : {MotorBD::Access, static_cast<MotorBD>(0), static_cast<MotorBD>(5)}) {
        passtest::PassOutcome outcome = runPass(op, database.connectionString(), engine, database.name());
        EXPECT_FALSE(outcome.bExisteError);
        EXPECT_FALSE(outcome.hayError);
        EXPECT_EQ(outcome.caption, kFinalCaption);
    }
    EXPECT_TRUE(recorder.statements().empty());
    EXPECT_EQ(database.query("SHOW TABLES;"), "");
}

// ---- progress, yields and statements in order ------------------------------------

TEST_F(MySqlPassTest, ShowsProgressAndYieldsBetweenItsStatementsInOrder) {
    // One existing table lacks a column and an index and holds a stale index; one new table has a
    // default record.
    CatalogFixture catalog(R"(
        table tblArticulos
          COD1_ART  varchar(20)
          PRECIO    decimal
          index PK_tblArticulos unique: COD1_ART
        table tblEmpresa
          COD_EMPRESA  smallint
          index PK_tblEmpresa primary unique: COD_EMPRESA
          default 1
            COD_EMPRESA=1
    )");
    ScratchDatabase database(
        "CREATE TABLE tblArticulos (COD1_ART VARCHAR(20) NOT NULL DEFAULT '', KEY IX_Viejo (COD1_ART));");

    // Defaults are on, so the trace also shows the new table's INSERT and the final round of
    // records.
    run(database, true);

    // The columns listing comes only after the first table's progress line, and the indices
    // listing only after its ALTER. The new table's SHOW INDEX follows its CREATE and INSERT, and
    // a yield precedes most statements.
    EXPECT_THAT(
        op.trace(),
        ElementsAre("yield", "sql: SHOW DATABASES;", "sql: SHOW TABLES;",
                    // an existing table: its missing column, its missing index, its stale index
                    progressLine("tblArticulos"), "yield", "yield", std::string("sql: ") + kColumnsListing, "yield",
                    "sql: ALTER TABLE tblArticulos ADD COLUMN PRECIO DECIMAL(13,4) NOT NULL DEFAULT 0.0000", "yield",
                    std::string("sql: ") + kIndicesListing, "yield",
                    "sql: CREATE UNIQUE INDEX PK_tblArticulos ON tblArticulos (COD1_ART);", "yield",
                    "sql: DROP INDEX IX_Viejo ON tblArticulos;",
                    // a new table, its records, its index
                    progressLine("tblEmpresa"), "yield", "yield", "yield",
                    "sql: CREATE TABLE IF NOT EXISTS tblEmpresa (COD_EMPRESA SMALLINT NOT NULL DEFAULT 0);",
                    "sql: INSERT INTO tblEmpresa (COD_EMPRESA) VALUES (1);", "yield", "sql: SHOW INDEX FROM tblEmpresa",
                    "yield", "sql: CREATE UNIQUE INDEX PK_tblEmpresa ON tblEmpresa (COD_EMPRESA);",
                    // every table's records once all tables are done, then the flush
                    progressLine("Agregando registros default..."), "yield",
                    "sql: INSERT INTO tblEmpresa (COD_EMPRESA) VALUES (1);", "sql: FLUSH TABLES;",
                    "progress: Base de datos generada...", "yield"));
}

}  // namespace
