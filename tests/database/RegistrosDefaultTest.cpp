// The catalog's default records of one table (AgregaRegistrosDefault): the
// value rules against the real MariaDB, the literal forms of the other engines
// as text, the tables that never get records, and its quiet failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PassTrace.h"
#include "database/clsBaseDatos.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

// Runs AgregaRegistrosDefault on a fresh clsBaseDatos for each call, so no object state carries
// over from one table's records to the next.
class clsBaseDatosTestAccess {
public:
    static void AgregaRegistrosDefault(platform::Connection& catalog, platform::Connection& target, short table,
                                       MotorBD engine) {
        clsBaseDatos db;
        db.AgregaRegistrosDefault(catalog, target, table, engine);
    }
};

namespace {

using testing::ElementsAre;

// Tables 1..5 in this order: the values of every rule, the two tables that
// keep their own rows, a table with no records, and names that only look like
// the three that quote numbers.
const char* const kCatalog = R"(
    table tblValores
      ID         smallint
      AI         varchar(10)
      FOL_FOLIO  varchar(10)
      CVE_CFDI   varchar(10)
      TEXTO      varchar(40)
      IMPORTE    decimal
      FECHA      date
      HORA       time
      MONTO      double
      index PK_tblValores primary unique: ID
      default 1
        ID=1
        AI=5
        FOL_FOLIO=12
        CVE_CFDI=01
        TEXTO=GENERAL
        IMPORTE=1000
        FECHA=1800/01/01
        HORA=12:30:15
        MONTO=0.0000
      default 2
        ID=2
        TEXTO=O'Brien C:\Datos\nuevo
        IMPORTE=-1.5
        FECHA=2000/01/01
        MONTO= 2.5e3
      default 3
        ID=3
        AI=abc
        TEXTO=
        IMPORTE=1,5
      default 4
        ID=1
        TEXTO=DUPLICADO
      default 5
        ID=5
        TEXTO=ULTIMO
    table tblCatAlmacenes
      COD_ALM  smallint
      default 1
        COD_ALM=1
    table TBLPVCONFIGURA
      COD_CAJA smallint
      default 1
        COD_CAJA=1
    table tblSinRegistros
      COD smallint
    table tblNombres
      " AI"     varchar(10)
      cve_cfdi  varchar(10)
      default 1
        " AI"=7
        cve_cfdi=8
)";

// The MySQL tables the records go into. The unique key on ID makes the server refuse a repeated
// ID. tblPvConfigura and tblNombres's AI are spelled differently from the catalog's TBLPVCONFIGURA
// and " AI".
const char* const kValoresTable =
    "CREATE TABLE tblValores (ID SMALLINT NOT NULL, AI VARCHAR(10) NOT NULL DEFAULT '', "
    "FOL_FOLIO VARCHAR(10) NOT NULL DEFAULT '', CVE_CFDI VARCHAR(10) NOT NULL DEFAULT '', "
    "TEXTO VARCHAR(40) NOT NULL DEFAULT '', IMPORTE DECIMAL(13,4) NOT NULL DEFAULT 0, FECHA DATE, HORA TIME, "
    "MONTO DOUBLE NOT NULL DEFAULT 0, UNIQUE KEY PK_tblValores (ID));"
    "CREATE TABLE tblCatAlmacenes (COD_ALM SMALLINT);"
    "CREATE TABLE tblPvConfigura (COD_CAJA SMALLINT);"
    "CREATE TABLE tblNombres (AI VARCHAR(10), cve_cfdi VARCHAR(10));";

class RegistrosDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        // Pauses are captured instead of slept, so tests can check how many were asked for and how
        // long each was.
        platform::setSleepForTests([this](unsigned ms) { sleeps.push_back(ms); });
    }
    void TearDown() override { platform::setSleepForTests({}); }

    void addRecords(platform::Connection& target, short table, MotorBD engine) {
        platform::Connection catalog;
        // Opens a new catalog connection per call, on the Jet file the fixture built from
        // kCatalog.
        catalog.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fixture.catalogFile().string());
        clsBaseDatosTestAccess::AgregaRegistrosDefault(catalog, target, table, engine);
    }

    // Builds the catalog file from kCatalog anew for each test.
    testsupport::CatalogFixture fixture{kCatalog};
    std::vector<unsigned> sleeps;
};

TEST_F(RegistrosDefaultTest, WritesEachValueByItsRuleOnMySql) {
    // Runs against the real MariaDB: the scratch database is created with kValoresTable. The
    // recorder is created before target is opened, so the target's statements are recorded.
    testsupport::ScratchDatabase database(kValoresTable);
    passtest::MariaDbRecorder recorder;
    platform::Connection target;
    target.Open(database.connectionString());

    // Table 1 is tblValores and table 5 is tblNombres, by their order in kCatalog. In row 1 the
    // date 1800/01/01 is written as '18000101' and every value after ID is quoted. Row 2 keeps
    // 2000/01/01 as written, doubles the quote in O'Brien and each backslash, and leaves -1.5 and
    // ' 2.5e3' unquoted. Row 3 quotes 'abc', the empty text and '1,5'.
    addRecords(target, 1, MotorBD::MySql);
    addRecords(target, 5, MotorBD::MySql);

    // The duplicate of ID 1 is refused, and the record after it still goes in.
    EXPECT_THAT(recorder.changes(),
                ElementsAre("INSERT INTO tblValores (ID,AI,FOL_FOLIO,CVE_CFDI,TEXTO,IMPORTE,FECHA,HORA,MONTO) "
                            "VALUES (1,'5','12','01','GENERAL','1000','18000101','12:30:15','0.0000');",
                            "INSERT INTO tblValores (ID,TEXTO,IMPORTE,FECHA,MONTO) "
                            "VALUES (2,'O''Brien C:\\\\Datos\\\\nuevo',-1.5,'2000/01/01', 2.5e3);",
                            "INSERT INTO tblValores (ID,AI,TEXTO,IMPORTE) VALUES (3,'abc','','1,5');",
                            "INSERT INTO tblValores (ID,TEXTO) VALUES (1,'DUPLICADO');",
                            "INSERT INTO tblValores (ID,TEXTO) VALUES (5,'ULTIMO');",
                            // Only the exact names AI, FOL_FOLIO and CVE_CFDI quote a number.
                            "INSERT INTO tblNombres (AI,cve_cfdi) VALUES (7,8);"));
    // What MySQL stored: the duplicate ID 1 is missing, '1,5' became 1.0000 and ' 2.5e3' became
    // 2500. Fields without a value took their column default or NULL.
    EXPECT_EQ(database.query("SELECT ID,AI,TEXTO,IMPORTE,FECHA,HORA,MONTO FROM tblValores ORDER BY ID;"),
              "1\t5\tGENERAL\t1000.0000\t1800-01-01\t12:30:15\t0\n"
              "2\t\tO'Brien C:\\Datos\\nuevo\t-1.5000\t2000-01-01\tNULL\t2500\n"
              "3\tabc\t\t1.0000\tNULL\tNULL\t0\n"
              "5\t\tULTIMO\t0.0000\tNULL\tNULL\t0\n");
    EXPECT_EQ(database.query("SELECT AI,cve_cfdi FROM tblNombres;"), "7\t8\n");
    // One 200 ms pause for each of the two calls that wrote records.
    EXPECT_THAT(sleeps, ElementsAre(200u, 200u));
}

struct EngineCase {
    MotorBD engine;
    std::vector<std::string> inserts;
};

TEST_F(RegistrosDefaultTest, WritesTheLiteralsOfEachEngine) {
    // Both engines use the same SQLOLEDB target, so only the engine argument changes the literals.
    // The lists differ only in single backslashes for SQL Server and the kept date slashes for
    // Access.
    const std::vector<EngineCase> cases = {
        // SQL Server: a backslash is no escape there, so it stays single.
        {MotorBD::SqlServer,
         {"INSERT INTO tblValores (ID,AI,FOL_FOLIO,CVE_CFDI,TEXTO,IMPORTE,FECHA,HORA,MONTO) "
          "VALUES (1,'5','12','01','GENERAL','1000','18000101','12:30:15','0.0000');",
          "INSERT INTO tblValores (ID,TEXTO,IMPORTE,FECHA,MONTO) "
          "VALUES (2,'O''Brien C:\\Datos\\nuevo',-1.5,'2000/01/01', 2.5e3);",
          "INSERT INTO tblValores (ID,AI,TEXTO,IMPORTE) VALUES (3,'abc','','1,5');",
          "INSERT INTO tblValores (ID,TEXTO) VALUES (1,'DUPLICADO');",
          "INSERT INTO tblValores (ID,TEXTO) VALUES (5,'ULTIMO');"}},
        // Access keeps the slashes of a date.
        {MotorBD::Access,
         {"INSERT INTO tblValores (ID,AI,FOL_FOLIO,CVE_CFDI,TEXTO,IMPORTE,FECHA,HORA,MONTO) "
          "VALUES (1,'5','12','01','GENERAL','1000','1800/01/01','12:30:15','0.0000');",
          "INSERT INTO tblValores (ID,TEXTO,IMPORTE,FECHA,MONTO) "
          "VALUES (2,'O''Brien C:\\Datos\\nuevo',-1.5,'2000/01/01', 2.5e3);",
          "INSERT INTO tblValores (ID,AI,TEXTO,IMPORTE) VALUES (3,'abc','','1,5');",
          "INSERT INTO tblValores (ID,TEXTO) VALUES (1,'DUPLICADO');",
          "INSERT INTO tblValores (ID,TEXTO) VALUES (5,'ULTIMO');"}},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "engine " << c.engine);
        // Captures whatever the target sends, so each case compares only its own statements.
        testsupport::RecordingServer server;
        platform::Connection target;
        target.Open("Provider=SQLOLEDB.1;Data Source=SERVIDOR\\SQLEXPRESS;Initial Catalog=Suite");
        addRecords(target, 1, c.engine);
        EXPECT_EQ(server.statements(), c.inserts);
    }
}

TEST_F(RegistrosDefaultTest, SkipsTablesThatKeepTheirOwnRowsAndUnknownTables) {
    // Tables 2 and 3 keep their own rows, 4 has no default records, and 99 is not in the catalog.
    for (short table : {2, 3, 4, 99}) {
        SCOPED_TRACE("table " + std::to_string(table));
        testsupport::RecordingServer server;
        platform::Connection target;
        target.Open("Provider=SQLOLEDB.1;Data Source=SERVIDOR;Initial Catalog=Suite");
        // sleeps accumulates across loop passes, so it is cleared before each table.
        sleeps.clear();
        addRecords(target, table, MotorBD::SqlServer);
        EXPECT_TRUE(server.statements().empty());
        EXPECT_TRUE(sleeps.empty());  // no record to write, so no pause
    }
}

TEST_F(RegistrosDefaultTest, ACatalogThatCannotBeReadEndsQuietly) {
    testsupport::RecordingServer server;
    platform::Connection target;
    target.Open("Provider=SQLOLEDB.1;Data Source=SERVIDOR;Initial Catalog=Suite");
    // Never opened, so reading the catalog fails. The call must swallow that failure, send nothing
    // and not pause.
    platform::Connection closedCatalog;
    EXPECT_NO_THROW(clsBaseDatosTestAccess::AgregaRegistrosDefault(closedCatalog, target, 1, MotorBD::SqlServer));
    EXPECT_TRUE(server.statements().empty());
    EXPECT_TRUE(sleeps.empty());
}

}  // namespace
