// Migration 5.8 on the 5.0 seed (MariaDB) and as the texts SQL Server and
// MySQL receive: the 26 fills, the retired index and columns, the airtime
// amount M050, and the warehouse copied from the purchases to their lines
// with no handler around it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion58.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The 5.8 columns as a catalog pass of an older suite left them (nullable,
// NULL or 0), flags set as -1, and a purchase header without warehouse.
const char* const kColumnas58 = R"sql(
CREATE TABLE tblTiposPago (COD_TPAGO SMALLINT NOT NULL PRIMARY KEY, CAR_DET SMALLINT NULL, PAGO_CFDI SMALLINT NULL);
INSERT INTO tblTiposPago VALUES (1, NULL, NULL), (2, 1, 1);
ALTER TABLE tblCatClientes ADD METODO_PAGO SMALLINT NULL, ADD CUENTA_PAGO VARCHAR(50) NULL;
UPDATE tblCatClientes SET METODO_PAGO=0 WHERE COD_CLI='C001';
UPDATE tblCatClientes SET METODO_PAGO=3, CUENTA_PAGO='0123' WHERE COD_CLI='C002';
ALTER TABLE tblCatArticulos ADD UND_CFDI SMALLINT NULL;
UPDATE tblCatArticulos SET UND_CFDI=0 WHERE COD1_ART='LECHE1L';
UPDATE tblCatArticulos SET UND_CFDI=2 WHERE COD1_ART='PAQ1';
CREATE TABLE tblUndCosPreArt (COD1_ART VARCHAR(20) NOT NULL, COD_UND VARCHAR(4) NOT NULL, COD_BARRAS VARCHAR(20) NULL,
  PRIMARY KEY (COD1_ART, COD_UND));
INSERT INTO tblUndCosPreArt VALUES ('LECHE1L', 'PZA', NULL), ('ACEITE1L', 'PZA', '750100');
ALTER TABLE tblParametrosGenerales ADD FE_DESCTO SMALLINT NULL, ADD FE_ORIGEN SMALLINT NULL,
  ADD FE_DESCUND SMALLINT NULL, ADD CP_PREVIO SMALLINT NULL, ADD CP_RECPREV SMALLINT NULL, ADD LOT_SAL SMALLINT NULL,
  ADD FE_LOT SMALLINT NULL, ADD FE_CAD SMALLINT NULL, ADD PRECIO_BASE SMALLINT NULL, ADD PRECIO_DECIMAL SMALLINT NULL,
  ADD PRECIO_TRUNCAR SMALLINT NULL;
INSERT INTO tblParametrosGenerales (COD_SUCU, FE_DESCTO, CP_RECPREV, PRECIO_DECIMAL) VALUES ('CEN', 0, 0, 0),
  ('SUR', 2, NULL, 2), ('NTE', NULL, 1, NULL);
ALTER TABLE tblPerfilPermisos ADD CP_COMPLEMENTO SMALLINT NULL, ADD PV_BLOQUEARAPAR SMALLINT NULL,
  ADD FF_MOVSMESACUENTA SMALLINT NULL;
UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=0, PV_BLOQUEARAPAR=-1, FF_MOVSMESACUENTA=-1 WHERE COD_PERFIL=0;
UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=1, PV_BLOQUEARAPAR=0 WHERE COD_PERFIL=1;
UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=2, FF_MOVSMESACUENTA=0 WHERE COD_PERFIL=2;
ALTER TABLE tblCatProveedor ADD NO_OC SMALLINT NULL;
UPDATE tblCatProveedor SET NO_OC=0 WHERE COD_PROV='P02';
ALTER TABLE tblBitacoraComanda ADD COD_ACCION SMALLINT NULL, ADD IMPORTE DECIMAL(13,4) NULL, ADD MESA2 VARCHAR(10) NULL,
  ADD COD_CAJA SMALLINT NULL;
INSERT INTO tblBitacoraComanda VALUES (2, '2010-01-15 13:10:00', '5', 1, 0, 0, 201, 15.5, '6', 2);
INSERT INTO tblComprasEnc VALUES ('C-000', '2010-01-09', 'P02', NULL);
INSERT INTO tblComprasRen VALUES ('C-000', 1, 'LECHE1L', NULL);
)sql";

// Each test gets a fresh 5.0 seed plus the 5.8 columns in their nullable state. There are -1 flags
// in tblPerfilPermisos and a purchase header and line with no warehouse.
class ModVersion58 : public testing::Test {
protected:
    // `db` is declared before `cn`, so it exists when the constructor body opens the connection on
    // it.
    ModVersion58() : db(pruebas::SemillaV50Con53a58() + kColumnas58) { cn.Open(db.connectionString()); }

    // Every fixture test runs the MySQL texts against the MariaDB scratch database.
    void migra() { ActualizaCamposVersion58(cn, MotorBD::MySql, log.ruta()); }

    // The snapshot covers schema as well as data. For each table it records its column list and
    // all its rows, sorted by the first two columns. It then appends the index listing of
    // tblNotasPorFactura, so a dropped column or index changes the string just as a changed value
    // does.
    std::string datos() const {
        std::string todo;
        for (const char* tabla :
             {"tblTiposPago", "tblCatClientes", "tblCatArticulos", "tblUndCosPreArt", "tblParametrosGenerales",
              "tblPerfilPermisos", "tblCatProveedor", "tblBitacoraComanda", "tblMontosTA", "tblComprasEnc",
              "tblComprasRen", "tblVersion"}) {
            // Including the column list makes the three dropped tblBitacoraComanda columns show up
            // in the snapshot even when the table has no rows.
            todo += pruebas::ColumnasDe(db.name(), tabla) + "\n" +
                    db.query(std::string("SELECT * FROM ") + tabla + " ORDER BY 1, 2;");
        }
        // The index listing is how the snapshot catches a re-created or still present idxFOLIO_NV.
        return todo + db.query("SHOW INDEX FROM tblNotasPorFactura;");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// Each EXPECT_EQ below checks one table after a single run, with NULL, 0 and set values mixed so
// that every kind of fill is tested.
TEST_F(ModVersion58, FillsTheNewSettingsAndTurnsEveryGrantedFlagIntoOne) {
    migra();
    // Both NULLs of type 1 become 0, and type 2 keeps its 1s.
    EXPECT_EQ(db.query("SELECT * FROM tblTiposPago ORDER BY COD_TPAGO;"), "1\t0\t0\n2\t1\t1\n");
    EXPECT_EQ(db.query("SELECT COD_CLI, METODO_PAGO, CUENTA_PAGO FROM tblCatClientes ORDER BY COD_CLI;"),
              "C001\t1\t\nC002\t3\t0123\n");
    // UND_CFDI treats 0 like NULL: LECHE1L's 0 and the NULLs of the other articles become 1, and
    // PAQ1 keeps its 2.
    EXPECT_EQ(db.query("SELECT COD1_ART, UND_CFDI FROM tblCatArticulos ORDER BY COD1_ART;"),
              "ACEITE1L\t1\nLECHE1L\t1\nM040\t1\nPAQ1\t2\nT100\t1\n");
    EXPECT_EQ(db.query("SELECT COD1_ART, COD_BARRAS FROM tblUndCosPreArt ORDER BY COD1_ART;"),
              "ACEITE1L\t750100\nLECHE1L\t\n");
    // FE_DESCTO and PRECIO_DECIMAL replace 0 as well as NULL; CP_RECPREV defaults to 1.
    EXPECT_EQ(
        db.query("SELECT COD_SUCU, FE_DESCTO, FE_ORIGEN, FE_DESCUND, CP_PREVIO, CP_RECPREV, LOT_SAL, FE_LOT, "
                 "FE_CAD, PRECIO_BASE, PRECIO_DECIMAL, PRECIO_TRUNCAR FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
        "CEN\t1\t0\t0\t0\t0\t0\t0\t0\t0\t4\t0\n"
        "NTE\t1\t0\t0\t0\t1\t0\t0\t0\t0\t4\t0\n"
        "SUR\t2\t0\t0\t0\t1\t0\t0\t0\t0\t2\t0\n");
    // Profile 0 always gets the complement; -1 and any other non-zero flag become 1, 0 and NULL stay.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, CP_COMPLEMENTO, PV_BLOQUEARAPAR, FF_MOVSMESACUENTA FROM tblPerfilPermisos "
                       "ORDER BY COD_PERFIL;"),
              "0\t1\t1\t1\n1\t1\t0\tNULL\n2\t0\t1\t0\n4\t0\tNULL\tNULL\n");
    // NO_OC also replaces 0 as well as NULL, so P02's 0 and P01's NULL both end up as 1.
    EXPECT_EQ(db.query("SELECT COD_PROV, NO_OC FROM tblCatProveedor ORDER BY COD_PROV;"), "P01\t1\nP02\t1\n");
    // Row 2 was inserted with ten values and now shows seven. Its 1, 0, 0 went out with the
    // dropped columns. Row 1's NULLs took 205, 0, '' and 0, and row 2 kept the 201, 15.5, '6' and
    // 2 it was given.
    EXPECT_EQ(db.query("SELECT * FROM tblBitacoraComanda ORDER BY NUM_BIT;"),
              "1\t2010-01-15 13:05:00\t4\t205\t0.0000\t\t0\n2\t2010-01-15 13:10:00\t5\t201\t15.5000\t6\t2\n");
    // An empty result means the index is no longer listed for the table.
    EXPECT_EQ(db.query("SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                       "TABLE_NAME='tblnotasporfactura' AND INDEX_NAME='idxFOLIO_NV';"),
              "");
}

// The data comes from the seed plus kColumnas58. C-000 is the header whose warehouse is NULL, so
// its line stays NULL.
TEST_F(ModVersion58, CopiesTheWarehouseOfEachPurchaseToItsLinesWithoutOne) {
    migra();
    // The folio with a quote and the warehouse with a backslash arrive whole; a
    // line with its own warehouse keeps it; the header without one gives nothing.
    EXPECT_EQ(db.query("SELECT FOL_DOC, NUM_REN, COD_ALM FROM tblComprasRen ORDER BY FOL_DOC, NUM_REN;"),
              "C'002\t1\tA\\2\nC-000\t1\tNULL\nC-001\t1\tA1\nC-001\t2\tA1\nC-001\t3\tB7\n");
    // The version row names VER alone: CXC_CENTRAL takes what the column gives (here NULL).
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "580\tNULL\n");
    // The copy has no handler around it, and it succeeded here, so the log stays empty.
    EXPECT_TRUE(log.registros().empty());
}

// The index and the columns the first call dropped are not dropped again: a
// repeated step reports no failure where there is none.
TEST_F(ModVersion58, ASecondCallChangesNothingAndLogsNothing) {
    // After the first call, the retired index and columns are already gone and every fill has been
    // applied. The second call is compared against this state.
    migra();
    const std::string antes = datos();
    // If the drops ran again without the listing that finds them, they would fail and be logged;
    // the empty log below rules this out.
    migra();
    EXPECT_EQ(datos(), antes);
    EXPECT_TRUE(log.registros().empty());
}

// Four starting states for M050 are tried: as seeded (the SELECT 1 leaves the seed unchanged),
// carrier 0, carrier 7, and the row deleted. The UPDATE sets carrier 1 on any existing row. The
// deleted case still ends with one row, so the step inserts (1, 50, 'M050') when the following
// SELECT finds none. The other cases would show a duplicate if it inserted there too.
TEST(ModVersion58Montos, TheAmount50EndsAsOneRowOfCarrierOne) {
    for (const char* montos : {"SELECT 1;", "UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE CLAVE_TA='M050';",
                               "UPDATE tblMontosTA SET COD_EMPRESA=7 WHERE CLAVE_TA='M050';",
                               "DELETE FROM tblMontosTA WHERE CLAVE_TA='M050';"}) {
        SCOPED_TRACE(montos);
        // Each state gets its own scratch database, so the cases do not see each other's rows.
        testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() + kColumnas58 + montos);
        platform::Connection cn;
        cn.Open(db.connectionString());
        Bitacora log;
        ActualizaCamposVersion58(cn, MotorBD::MySql, log.ruta());
        // Exactly one line, carrier 1 with amount 50.0000, is expected in every case.
        EXPECT_EQ(db.query("SELECT COD_EMPRESA, MONTO_TA FROM tblMontosTA WHERE CLAVE_TA='M050';"), "1\t50.0000\n");
    }
}

// Dropping tblComprasRen makes the warehouse copy fail. The test shows that everything before the
// copy is kept and everything after it is skipped.
TEST(ModVersion58Fallas, AFailingCopyRisesBeforeTheVersionRowWithTheFillsDone) {
    testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() + kColumnas58 + "DROP TABLE tblComprasRen;");
    platform::Connection cn;
    cn.Open(db.connectionString());
    Bitacora log;
    // errorNumber runs the step and returns the number of the error that escaped it. A
    // missing-table error reaching this point means the copy has no handler of its own.
    EXPECT_EQ(testsupport::errorNumber([&] { ActualizaCamposVersion58(cn, MotorBD::MySql, log.ruta()); }), pruebas::kSinTabla);
    // This fill ran before the copy and stays applied: CEN's 0 became 4.
    EXPECT_EQ(db.query("SELECT PRECIO_DECIMAL FROM tblParametrosGenerales WHERE COD_SUCU='CEN';"), "4\n");
    // An empty definition shows that the column drops, which also run before the copy, took
    // effect.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraComanda", "COD_CON"), "");
    // The version row is written only after the copy, so the database still reports 500.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
    // The failure rose to the caller instead of going to the log.
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion58, WhereAFolioHasSeveralHeadersOneWithAWarehouseGivesIt) {
    db.exec(
        "ALTER TABLE tblComprasEnc DROP PRIMARY KEY;"
        "INSERT INTO tblComprasEnc VALUES ('C-009', '2010-01-13', 'P01', ''), ('C-009', '2010-01-13', 'P01', 'Z9'),"
        "  ('C-009', '2010-01-13', 'P01', NULL), ('C-010', '2010-01-14', 'P02', ''), ('c-011', NULL, NULL, 'Q1');"
        "INSERT INTO tblComprasRen VALUES ('C-009', 1, 'LECHE1L', NULL), ('C-009', 2, 'PAQ1', ''),"
        "  ('C-009', 3, 'PAQ1', 'B7'), ('C-010', 1, 'PAQ1', NULL), ('C-011', 1, 'PAQ1', NULL);");
    // The migration runs over the fixture's seed plus the extra headers and lines added just
    // above.
    migra();
    // An empty code still fills a line that has none; folios match as the server compares them.
    EXPECT_EQ(db.query("SELECT FOL_DOC, NUM_REN, COD_ALM FROM tblComprasRen WHERE FOL_DOC >= 'C-009' "
                       "ORDER BY FOL_DOC, NUM_REN;"),
              "C-009\t1\tZ9\nC-009\t2\tZ9\nC-009\t3\tB7\nC-010\t1\t\nC-011\t1\tQ1\n");
    // None of these cases is a failure, so the log stays empty.
    EXPECT_TRUE(log.registros().empty());
}

// The warehouse copy is the only statement that differs in shape between the engines. SQL Server
// updates the alias through FROM ... INNER JOIN, while MySQL joins first and puts SET after the
// join. Both use a derived table that gives each folio the largest non-NULL header code.
TEST(ModVersion58Textos, SqlServerKeepsLenAndMySqlGetsLength) {
    const std::string almacenPorFolio =
        "(SELECT FOL_DOC,MAX(COD_ALM) AS COD_ALM FROM tblComprasEnc WHERE (COD_ALM IS NOT NULL) GROUP BY FOL_DOC) AS e";
    struct Caso {
        MotorBD TipoBD;
        std::string copia;
    };
    const Caso casos[] = {
        {MotorBD::SqlServer, "UPDATE r SET COD_ALM=e.COD_ALM FROM tblComprasRen AS r INNER JOIN " + almacenPorFolio +
                " ON r.FOL_DOC=e.FOL_DOC WHERE (r.COD_ALM IS NULL) OR (LEN(r.COD_ALM)=0);"},
        {MotorBD::MySql, "UPDATE tblComprasRen AS r INNER JOIN " + almacenPorFolio +
                " ON r.FOL_DOC=e.FOL_DOC SET r.COD_ALM=e.COD_ALM WHERE (r.COD_ALM IS NULL) OR (LENGTH(r.COD_ALM)=0);"}};
    // Both engines run against the same recording server type and the same connection string; the
    // engine argument alone picks the dialect.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // The index and the columns are there: the drops follow the listing that finds them.
        const pruebas::Listado indices = pruebas::ListadoIndices(caso.TipoBD, "tblNotasPorFactura");
        const pruebas::Listado columnas = pruebas::ListadoColumnas(caso.TipoBD, "tblBitacoraComanda");
        // PRIMARY is listed along with idxFOLIO_NV, and only idxFOLIO_NV appears among the
        // expected drops.
        pruebas::Lista(servidor, indices, {"PRIMARY", "idxFOLIO_NV"});
        // NUM_BIT is listed too, and the expected drops leave it out.
        pruebas::Lista(servidor, columnas, {"NUM_BIT", "COD_CON", "PRE_INI", "PRE_FIN"});
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ActualizaCamposVersion58(cn, caso.TipoBD, log.ruta());

        // The index listing is read immediately before its DROP INDEX, between the payment fills
        // and the article fills. A change to the order of these statements must keep that pairing.
        std::vector<std::string> esperadas = {
            "UPDATE tblTiposPago SET PAGO_CFDI=0 WHERE (PAGO_CFDI IS NULL);",
            "UPDATE tblTiposPago SET CAR_DET=0 WHERE (CAR_DET IS NULL);",
            "UPDATE tblCatClientes SET METODO_PAGO=1 WHERE (METODO_PAGO IS NULL) OR (METODO_PAGO=0);",
            "UPDATE tblCatClientes SET CUENTA_PAGO='' WHERE (CUENTA_PAGO IS NULL);",
            indices.sql,
            "DROP INDEX idxFOLIO_NV ON tblNotasPorFactura;",
            "UPDATE tblCatArticulos SET UND_CFDI=1 WHERE (UND_CFDI IS NULL) OR (UND_CFDI=0);",
            "UPDATE tblUndCosPreArt SET COD_BARRAS='' WHERE (COD_BARRAS IS NULL);",
            "UPDATE tblParametrosGenerales SET FE_DESCTO=1 WHERE (FE_DESCTO IS NULL) OR (FE_DESCTO=0);",
            "UPDATE tblParametrosGenerales SET FE_ORIGEN=0 WHERE (FE_ORIGEN IS NULL);",
            "UPDATE tblParametrosGenerales SET FE_DESCUND=0 WHERE (FE_DESCUND IS NULL);",
            "UPDATE tblParametrosGenerales SET CP_PREVIO=0 WHERE (CP_PREVIO IS NULL);",
            "UPDATE tblParametrosGenerales SET CP_RECPREV=1 WHERE (CP_RECPREV IS NULL);",
            "UPDATE tblParametrosGenerales SET LOT_SAL=0 WHERE (LOT_SAL IS NULL);",
            "UPDATE tblParametrosGenerales SET FE_LOT=0 WHERE (FE_LOT IS NULL);",
            "UPDATE tblParametrosGenerales SET FE_CAD=0 WHERE (FE_CAD IS NULL);",
            "UPDATE tblParametrosGenerales SET PRECIO_BASE=0 WHERE (PRECIO_BASE IS NULL);",
            "UPDATE tblParametrosGenerales SET PRECIO_DECIMAL=4 WHERE (PRECIO_DECIMAL IS NULL) OR (PRECIO_DECIMAL=0);",
            "UPDATE tblParametrosGenerales SET PRECIO_TRUNCAR=0 WHERE (PRECIO_TRUNCAR IS NULL);",
            "UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=0 WHERE (CP_COMPLEMENTO IS NULL);",
            "UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=1 WHERE COD_PERFIL=0;",
            "UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=1 WHERE (PV_BLOQUEARAPAR <> 0);",
            "UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=1 WHERE (FF_MOVSMESACUENTA<>0);",
            "UPDATE tblCatProveedor SET NO_OC=1 WHERE (NO_OC IS NULL) OR (NO_OC=0);",
            "UPDATE tblBitacoraComanda SET COD_ACCION=205 WHERE (COD_ACCION IS NULL) OR (COD_ACCION=0);",
            "UPDATE tblBitacoraComanda SET IMPORTE=0 WHERE (IMPORTE IS NULL);",
            "UPDATE tblBitacoraComanda SET MESA2='' WHERE (MESA2 IS NULL);",
            "UPDATE tblBitacoraComanda SET COD_CAJA=0 WHERE (COD_CAJA IS NULL);",
            "UPDATE tblMontosTA SET COD_EMPRESA=1 WHERE (CLAVE_TA='M050');",
            "SELECT * FROM tblMontosTA WHERE (CLAVE_TA='M050');",
            "INSERT INTO tblMontosTA (COD_EMPRESA,MONTO_TA,CLAVE_TA) VALUES (1,50,'M050');",
        };
        // The drops in a row read the listing once: each drop takes its column out of it.
        for (const std::string& lectura : columnas.enviadas()) esperadas.push_back(lectura);
        // The three drops follow the column listing's reads in this order. NUM_BIT is never
        // dropped.
        for (const char* columna : {"COD_CON", "PRE_INI", "PRE_FIN"}) {
            esperadas.push_back(std::string("ALTER TABLE tblBitacoraComanda DROP COLUMN ") + columna + ";");
        }
        // After the drops come the warehouse copy and the version row. For 5.8 the version row is
        // inserted with VER alone, unlike the other steps, which also set CXC_CENTRAL.
        for (const std::string& resto : {caso.copia, std::string("SELECT VER FROM tblVersion;"),
                                         std::string("INSERT INTO tblVersion (VER) VALUES (580);"),
                                         std::string("DELETE FROM tblVersion WHERE VER<>580 OR VER IS NULL;")}) {
            esperadas.push_back(resto);
        }
        // ElementsAreArray checks both the count and the exact order of every statement.
        EXPECT_THAT(servidor.statements(), ElementsAreArray(esperadas));
        // The recorded run hit no error, so nothing may be logged.
        EXPECT_TRUE(log.registros().empty());
    }
}

}  // namespace
