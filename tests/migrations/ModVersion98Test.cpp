// Migrations 9.8 and 9.8.3 and the order-line renumbering, on MariaDB and as
// the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/ProgresoCorrida.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion98.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// Tests migration 9.8, migration 9.8.3, and the renumbering of order lines that 9.8.3 runs, on
// scratch MariaDB databases and as the texts the recording server captures for SQL Server and
// Access. As these tests expect it, the renumbering lists recent open orders that still have a
// line numbered 0 and reads each order's lines. It copies them, numbered 1, 2, 3 in the order
// read, into the holding table tblActualizacionRenPedidos, deletes the order's lines, puts them
// back from that table, and drops it. Progress is kept as rows of tblActualizacionEnCurso:
// 'renglones' for the pass and 'renglones <folio>' per order. A stopped run is finished by the
// next one, and the text tests hand those records to the run through ProgresoCorrida.
const char* const kSemilla98 = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
CREATE TABLE tblCatRubros (COD_RUBRO VARCHAR(20) PRIMARY KEY, DES_RUBRO VARCHAR(60) NULL, VARIABLE VARCHAR(50) NULL,
  CUENTA_RUBRO VARCHAR(50) NULL);
INSERT INTO tblCatRubros VALUES ('106.01', 'Cuentas por cobrar', NULL, '1105'), ('402', 'Devoluciones', '-', '4020'),
  ('999', 'Propio del cliente', 'V1', '9990');
CREATE TABLE tblAgrProveedor (COD_AGR SMALLINT PRIMARY KEY, SUBCUENTA VARCHAR(30) NULL);
INSERT INTO tblAgrProveedor VALUES (1, NULL), (2, '201-01');
CREATE TABLE tblCatAgrupacionArt (COD_GPO SMALLINT, COD_AGR SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatAgrupacionCte (COD_AGR SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatAlmacenes (COD_ALM VARCHAR(4), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatArticulos (COD1_ART VARCHAR(20), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatClientes (COD_CLI VARCHAR(10), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblImpuestos (COD_IMP SMALLINT, SUBCUENTA VARCHAR(30) NULL);
INSERT INTO tblImpuestos VALUES (1, NULL);
CREATE TABLE tblCatOperaciones (COD_OPER SMALLINT PRIMARY KEY, DES_OPER VARCHAR(60), GENERA_CFDI SMALLINT NULL);
INSERT INTO tblCatOperaciones VALUES (1, 'NOTA CONTADO', NULL), (2, 'NOTA CREDITO', 1), (6, 'ABONO', 0), (7, 'OTRA', NULL);
CREATE TABLE tblOperacionxConcep (COD_OPER SMALLINT, TIMBRADO SMALLINT NULL);
CREATE TABLE tblParametrosForm (COD_FORM SMALLINT, RUTA_POL VARCHAR(255) NULL, SINCRONIZA SMALLINT NULL,
  DSN_CONTAB VARCHAR(50) NULL, FOLIO_LOCAL SMALLINT NULL);
INSERT INTO tblParametrosForm VALUES (1, NULL, NULL, NULL, NULL);
CREATE TABLE tblProveedoresTC (COD_PROVTC SMALLINT PRIMARY KEY, DES_PROVTC VARCHAR(50), SITIO_PROVTC VARCHAR(255),
  RESP_PROVTC VARCHAR(255));
INSERT INTO tblProveedoresTC VALUES (5, 'BANORTE', 'https://banorte.example', 'r');
CREATE TABLE tblTiposPago (COD_TPAGO SMALLINT, PORMAX_TIP DECIMAL(13,4) NULL);
CREATE TABLE tblOfertasUni (COD1_ART VARCHAR(20), CANTIDAD DECIMAL(13,4) NULL, CANT_DISP DECIMAL(13,4) NULL);
CREATE TABLE tblParametrosGenerales (COD_SUCU VARCHAR(10), SALIDAS_PEPS SMALLINT NULL);
INSERT INTO tblParametrosGenerales VALUES ('CEN', NULL);
CREATE TABLE tblUsuarios (COD_USU VARCHAR(10) PRIMARY KEY, NOM_USU VARCHAR(50), ESTATUS SMALLINT, TIP_USU SMALLINT,
  PASS1_USU VARCHAR(50), PASS2_USU VARCHAR(50), COM_USU DECIMAL(13,4), MAX_DES DECIMAL(13,4));
)sql";

// Fixture for 9.8. tblUsuarios is seeded empty, so the service user has to be inserted.
class ModVersion98 : public testing::Test {
protected:
    ModVersion98() : db(kSemilla98) { cn.Open(db.connectionString()); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion98, RewritesTheHeadingsFillsTheCataloguesAndEnsuresProviderAndServiceUser) {
    // Starting from 970 runs every step of 9.8.
    ModificarEstructura98(cn, MotorBD::MySql, 970, 993, log.ruta());
    // DES_RUBRO is widened from 60 to 120 and becomes NOT NULL.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatRubros", "DES_RUBRO"), "varchar(120) NO");
    // The headings of 106.01 and 402 are rewritten, and 999 keeps its text and its V1. VARIABLE's
    // NULL and '-' both end empty, and every CUENTA_RUBRO is emptied.
    EXPECT_EQ(db.query("SELECT * FROM tblCatRubros ORDER BY COD_RUBRO;"),
              "106.01\tCuentas y documentos por cobrar a corto plazo nacional\t\t\n"
              "402\tDEVOLUCIONES, DESCUENTOS O BONIFICACIONES SOBRE INGRESOS\t\t\n"
              "999\tPropio del cliente\tV1\t\n");
    // The NULL SUBCUENTA becomes empty, and a set one stays.
    EXPECT_EQ(db.query("SELECT * FROM tblAgrProveedor ORDER BY COD_AGR;"), "1\t\n2\t201-01\n");
    EXPECT_EQ(db.query("SELECT * FROM tblImpuestos;"), "1\t\n");
    // Operations 1, 2 and 6 are renamed and 7 keeps its name. NULL GENERA_CFDI becomes 0, and a
    // set 1 stays.
    EXPECT_EQ(db.query("SELECT * FROM tblCatOperaciones ORDER BY COD_OPER;"),
              "1\tNOTA DE VENTA CONTADO\t0\n2\tNOTA DE VENTA CRÉDITO\t1\n6\tABONO A CLIENTE\t0\n7\tOTRA\t0\n");
    // NULL texts become empty and NULL flags become 0.
    EXPECT_EQ(db.query("SELECT * FROM tblParametrosForm;"), "1\t\t0\t\t0\n");
    // Provider 6 is added; provider 5 is renamed and keeps its other texts.
    EXPECT_EQ(db.query("SELECT * FROM tblProveedoresTC ORDER BY COD_PROVTC;"),
              "5\tBanorte®\thttps://banorte.example\tr\n6\tNetPay®\t\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblParametrosGenerales;"), "CEN\t0\n");
    // The service user is inserted with status 0, type 4 and zero amounts.
    EXPECT_EQ(db.query("SELECT * FROM tblUsuarios;"),
              "YQAUTOPAGO\tYQ AUTOPAGO\t0\t4\tTq7WbZ2xLc9RvN4mYe8KpA==\tTq7WbZ2xLc9RvN4mYe8KpA==\t0.0000\t0.0000\n");
    // The table was empty, so a single 980 row is written.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "980\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion98, RunAgainFromVersion980ItKeepsAccountsAndTheServiceUser) {
    ModificarEstructura98(cn, MotorBD::MySql, 970, 993, log.ruta());
    // Changes made after the first run: the accounts set back, the user reactivated with another
    // password, and provider 6 given a site.
    db.exec(
        "UPDATE tblCatRubros SET CUENTA_RUBRO='1105'; UPDATE tblUsuarios SET ESTATUS=1, PASS1_USU='otra';"
        "UPDATE tblProveedoresTC SET SITIO_PROVTC='x' WHERE COD_PROVTC=6;");
    // From 980, CUENTA_RUBRO is not emptied again and the existing user is left alone. Provider 6
    // is found and its texts are written again, which empties SITIO_PROVTC.
    ModificarEstructura98(cn, MotorBD::MySql, 980, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT DISTINCT CUENTA_RUBRO FROM tblCatRubros;"), "1105\n");
    EXPECT_EQ(db.query("SELECT ESTATUS, PASS1_USU FROM tblUsuarios;"), "1\totra\n");
    EXPECT_EQ(db.query("SELECT * FROM tblProveedoresTC WHERE COD_PROVTC=6;"), "6\tNetPay®\t\t\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion98, AMissingTableIsLoggedStatementByStatement) {
    // Removes the tables of the two fills and of the provider statements.
    db.exec("DROP TABLE tblOfertasUni; DROP TABLE tblProveedoresTC;");
    ModificarEstructura98(cn, MotorBD::MySql, 970, 993, log.ruta());
    // The provider: the query, its emptiness test, the insert it guards and the
    // close; the rename; the two fills.
    const long cerrada = platform::ado::adErrObjectClosed;
    // In order: the provider query fails for the missing table, its emptiness test fails on the
    // closed recordset, the insert it guards fails for the table, and the close fails as closed.
    // Then the rename of provider 5 and the two tblOfertasUni fills each fail for the table.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla, cerrada, pruebas::kSinTabla, cerrada,
                                           pruebas::kSinTabla, pruebas::kSinTabla, pruebas::kSinTabla));
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ModificarEstructura98 :");
    // The version is written despite the seven failures.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "980\t0\n");
}

TEST(ModVersion98Textos, EnginesDifferOnlyInTheColumnChange) {
    std::vector<std::string> primeras;
    for (MotorBD TipoBD : {MotorBD::SqlServer, MotorBD::Access}) {
        testsupport::RecordingServer servidor;
        // Provider 6 is answered as present, so it is updated rather than inserted.
        servidor.answer("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=6;",
                        testsupport::table({"COD_PROVTC"}, {{std::int16_t{6}}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        // Starts at 980 for both engines, so both send the same sequence and only the dialect
        // differs.
        ModificarEstructura98(cn, TipoBD, 980, 993, log.ruta());
        const auto& sql = servidor.statements();
        // The groups add up to 49 statements, the same count for either engine.
        ASSERT_EQ(sql.size(), 1u + 2u + 18u + 8u + 3u + 5u + 2u + 1u + 4u + 2u + 3u);
        primeras.push_back(sql[0]);
        EXPECT_EQ(sql[3],
                  "UPDATE tblCatRubros SET DES_RUBRO='Cuentas y documentos por cobrar a corto plazo nacional' "
                  "WHERE COD_RUBRO='106.01';");
        // Because provider 6 exists, this update sets its name and empties its other two texts.
        EXPECT_EQ(sql[38],
                  "UPDATE tblProveedoresTC SET DES_PROVTC='NetPay®',SITIO_PROVTC='',RESP_PROVTC='' WHERE "
                  "COD_PROVTC=6;");
        EXPECT_EQ(sql[39], "UPDATE tblProveedoresTC SET DES_PROVTC='Banorte®' WHERE COD_PROVTC=5;");
        // No answer is set for this query, and the insert of the user follows at index 45.
        EXPECT_EQ(sql[44], "SELECT COD_USU FROM tblUsuarios WHERE COD_USU='YQAUTOPAGO';");
        EXPECT_EQ(sql[45],
                  "INSERT INTO tblUsuarios (COD_USU,NOM_USU,ESTATUS,TIP_USU,PASS1_USU,PASS2_USU,COM_USU,"
                  "MAX_DES) VALUES ('YQAUTOPAGO','YQ AUTOPAGO',0,4,'Tq7WbZ2xLc9RvN4mYe8KpA==',"
                  "'Tq7WbZ2xLc9RvN4mYe8KpA==',0,0);");
        EXPECT_TRUE(log.registros().empty());
    }
    // Only the column change differs: VARCHAR(120) NOT NULL for SQL Server and TEXT(120) for
    // Access.
    EXPECT_THAT(primeras, ElementsAre("ALTER TABLE tblCatRubros ALTER COLUMN DES_RUBRO VARCHAR(120) NOT NULL;",
                                      "ALTER TABLE tblCatRubros ALTER COLUMN DES_RUBRO TEXT(120);"));
}

// ---- 9.8.3 and the renumbering ----

// Orders as of 2024-03-15 (the fixed clock), whose window starts on 2023-12-16:
//   P0 a day before the window; P1 on its first day; P2 and P4 of status 2 and 4;
//   P3 dated after today, numbered lines and one at 0; P5 a NULL amount, a quote
//   and a backslash in its texts, a column of its own; P9 no line at 0.
const char* const kSemilla983 = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
CREATE TABLE tblEncPedidos (FOL_PED VARCHAR(20) PRIMARY KEY, STS_PED SMALLINT, FEC_PED DATE);
INSERT INTO tblEncPedidos VALUES ('P0', 1, '2023-12-15'), ('P1', 1, '2023-12-16'), ('P2', 2, '2024-03-01'),
  ('P3', 3, '2024-04-01'), ('P4', 4, '2024-03-01'), ('P5', 1, '2024-03-15'), ('P9', 1, '2024-03-15');
CREATE TABLE tblRenPedidos (FOL_PED VARCHAR(20), COD1_ART VARCHAR(20), COD_UND VARCHAR(4), PCIO_UNI DECIMAL(13,4),
  CAN_HNH DECIMAL(13,4), CAN_PRE DECIMAL(13,4), CAN_CAR DECIMAL(13,4), CAN_ENT DECIMAL(13,4), IMP1_ART DECIMAL(13,4),
  IMP2_ART DECIMAL(13,4), COD_RUTA VARCHAR(4), STS_PED SMALLINT, CAN_BACK DECIMAL(13,4), PRE_ART DECIMAL(13,4),
  POR_DES DECIMAL(13,4), IMPTO_IMP DECIMAL(13,4), IMP0_ART DECIMAL(13,4), NUM_REN SMALLINT NULL,
  OBSERVA VARCHAR(50) NULL, INDEX (FOL_PED));
CREATE TABLE tblRutas (COD_RUTA VARCHAR(4), ABIERTA SMALLINT NULL);
INSERT INTO tblRutas VALUES ('R1', NULL), ('R2', 1);
CREATE TABLE tblVisitasRuta (COD_CLI VARCHAR(10), COD_VEND VARCHAR(4) NULL, COD_RUTA VARCHAR(4) NULL, HORA TIME NULL);
INSERT INTO tblVisitasRuta VALUES ('C1', NULL, NULL, NULL), ('C2', 'V1', 'R1', '08:30:00');
CREATE TABLE tblCajas (COD_CAJ SMALLINT, BLOQ_CAJ SMALLINT NULL);
INSERT INTO tblCajas VALUES (1, NULL);
)sql";

// Order lines kept apart from the seed, so a test can delete them and insert them again. The last
// column, OBSERVA, is outside the eighteen columns the renumbering names. P1's second line has a
// NULL NUM_REN.
const char* const kLineasSemilla = R"sql(
INSERT INTO tblRenPedidos VALUES
  ('P0', 'A', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R1', 1, 0, 1, 0, 0, 0, 0, NULL),
  ('P1', 'C', 'PZA', 12.5, 1, 2, 3, 4, 1.6, 0, 'R1', 1, 0, 12.5, 5, 1.6, 0, 0, NULL),
  ('P1', 'A', 'CAJ', 100, 0, 1, 0, 0, 16, 0, 'R1', 1, 0, 100, 0, 16, 0, NULL, NULL),
  ('P1', 'B', 'PZA', 3.25, 0, 1, 0, 0, 0, 0, 'R1', 1, 0, 3.25, 0, 0, 0, 0, NULL),
  ('P2', 'A', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R1', 2, 0, 1, 0, 0, 0, 0, NULL),
  ('P3', 'A', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R2', 3, 0, 1, 0, 0, 0, 1, NULL),
  ('P3', 'B', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R2', 3, 0, 1, 0, 0, 0, 2, NULL),
  ('P3', 'C', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R2', 3, 0, 1, 0, 0, 0, 0, NULL),
  ('P4', 'A', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R1', 4, 0, 1, 0, 0, 0, 0, NULL),
  ('P5', 'O''X', 'PZA', NULL, 0, 0, 0, 0, 0, 0, 'R\\1', 1, 0, 1, 0, 0, 0, 0, 'entregar a Peña'),
  ('P9', 'A', 'PZA', 1, 0, 0, 0, 0, 0, 0, 'R1', 1, 0, 1, 0, 0, 0, 4, NULL);
)sql";

class ModVersion983 : public testing::Test {
protected:
    // The database is built from the tables and then the lines.
    ModVersion983() : db(std::string(kSemilla983) + kLineasSemilla) { cn.Open(db.connectionString()); }

    // An order's articles and numbers, ordered by number and then article, so ties at 0 have a
    // fixed order.
    std::string lineas(const char* folio) const {
        return db.query(std::string("SELECT COD1_ART, NUM_REN FROM tblRenPedidos WHERE FOL_PED='") + folio +
                        "' ORDER BY NUM_REN, COD1_ART;");
    }

    pruebas::RelojFijo reloj;
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion983, FillsWritesTheVersionAndNumbersTheLinesOfRecentOpenOrders) {
    // Orders the renumbering must skip: P0 is a day before the window, P2 and P4 are excluded by
    // status, and P9 has no line at 0.
    const std::string intactas = db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED IN ('P0','P2','P4','P9');");
    // The NULL-to-0 fill of NUM_REN comes first, so P1's NULL line also counts as unnumbered.
    ModificarEstructura983(cn, MotorBD::MySql, 980, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblRutas ORDER BY COD_RUTA;"), "R1\t0\nR2\t1\n");
    // The NULL HORA takes the clock time; the set 08:30:00 stays.
    EXPECT_EQ(db.query("SELECT * FROM tblVisitasRuta ORDER BY COD_CLI;"), "C1\t\t\t10:20:30\nC2\tV1\tR1\t08:30:00\n");
    EXPECT_EQ(db.query("SELECT * FROM tblCajas;"), "1\t0\n");
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "983\t0\n");

    // Numbered in the order read; the NULL of P1 became 0 first, so P1 qualifies.
    EXPECT_EQ(db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED='P1' ORDER BY NUM_REN;"),
              "P1\tC\tPZA\t12.5000\t1.0000\t2.0000\t3.0000\t4.0000\t1.6000\t0.0000\tR1\t1\t0.0000\t12.5000\t5.0000\t"
              "1.6000\t0.0000\t1\tNULL\n"
              "P1\tA\tCAJ\t100.0000\t0.0000\t1.0000\t0.0000\t0.0000\t16.0000\t0.0000\tR1\t1\t0.0000\t100.0000\t0.0000\t"
              "16.0000\t0.0000\t2\tNULL\n"
              "P1\tB\tPZA\t3.2500\t0.0000\t1.0000\t0.0000\t0.0000\t0.0000\t0.0000\tR1\t1\t0.0000\t3.2500\t0.0000\t"
              "0.0000\t0.0000\t3\tNULL\n");
    // Former numbers are not kept: every line of the order is numbered again.
    EXPECT_EQ(lineas("P3"), "A\t1\nB\t2\nC\t3\n");
    // Every value comes back as it was: NULL, the quote, the backslash, a column outside the eighteen.
    EXPECT_EQ(db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED='P5';"),
              "P5\tO'X\tPZA\tNULL\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\tR\\1\t1\t0.0000\t1.0000\t0.0000\t"
              "0.0000\t0.0000\t1\tentregar a Peña\n");
    // These orders are neither rewritten nor renumbered: they match the snapshot.
    EXPECT_EQ(db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED IN ('P0','P2','P4','P9');"), intactas);
    EXPECT_TRUE(log.registros().empty());

    // Called again it finds nothing to number.
    const std::string antes = db.query("SELECT * FROM tblRenPedidos ORDER BY FOL_PED, NUM_REN;");
    // Every line of P1, P3 and P5 now has a nonzero number, so no order is listed and nothing is
    // rewritten.
    RenumerarRenglonesPedidos(cn, MotorBD::MySql);
    EXPECT_EQ(db.query("SELECT * FROM tblRenPedidos ORDER BY FOL_PED, NUM_REN;"), antes);
}

TEST_F(ModVersion983, AFailedInsertLeavesTheOrderAsItWasAndIsLoggedAfterTheVersionRow) {
    // The server refuses a third line for P3 after its delete and first two
    // inserts. A transactional table undoes them; a MyISAM one keeps them
    // through the rollback, and the lines read are written back instead.
    db.exec("ALTER TABLE tblRenPedidos ADD CONSTRAINT chkPrueba CHECK (FOL_PED <> 'P3' OR NUM_REN < 3);");
    const char* const todo = "SELECT * FROM tblRenPedidos ORDER BY FOL_PED, COD1_ART;";
    const std::string semilla = db.query(todo);
    // The same failure on a transactional engine and on MyISAM, where the rollback keeps what was
    // written.
    for (const char* motor : {"InnoDB", "MyISAM"}) {
        SCOPED_TRACE(motor);
        db.exec(std::string("ALTER TABLE tblRenPedidos ENGINE=") + motor + ";");
        // P3's lines before the run, for comparison after it.
        const std::string antes = db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED='P3' ORDER BY COD1_ART;");
        // A fresh log per engine, so each case counts only its own entry.
        Bitacora bitacora;
        ModificarEstructura983(cn, MotorBD::MySql, 980, 993, bitacora.ruta());
        // P3 is back as it was: InnoDB through the rollback, MyISAM through its lines being
        // written back as read.
        EXPECT_EQ(db.query("SELECT * FROM tblRenPedidos WHERE FOL_PED='P3' ORDER BY COD1_ART;"), antes);
        // P1 came before and is numbered; P5 comes after and is not.
        EXPECT_EQ(lineas("P1"), "C\t1\nA\t2\nB\t3\n");
        EXPECT_EQ(lineas("P5"), "O'X\t0\n");
        // The version row is written before the renumbering starts, so it survives the failure.
        EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "983\t0\n");
        auto registros = bitacora.registros();
        ASSERT_EQ(registros.size(), 1u);
        // The failure is logged once, under the migration's own name.
        EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura983 :");
        EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblActualizacionRenPedidos"), "") << "the holding table stays";
        // The next case starts from the seed's lines again.
        db.exec("DELETE FROM tblRenPedidos;");
        // Restores the seed's lines so the next engine starts from them.
        db.exec(std::string(kLineasSemilla));
        // A mismatch would make the next engine's expectations meaningless, hence ASSERT.
        ASSERT_EQ(db.query(todo), semilla);
    }
}

TEST_F(ModVersion983, DatesAndTimesOfTheLinesComeBackAsTheyWere) {
    // MySQL's zero date reaches the program as Null; it must go back as the zero date, not as NULL.
    db.exec(
        "ALTER TABLE tblRenPedidos ADD FEC_ENT DATE NULL, ADD ALTA DATETIME NULL, ADD HORA_ENT TIME NULL;"
        "UPDATE tblRenPedidos SET FEC_ENT='0000-00-00', ALTA='0000-00-00 00:00:00', HORA_ENT='00:00:00' "
        "  WHERE FOL_PED='P1' AND COD1_ART='C';"
        "UPDATE tblRenPedidos SET FEC_ENT='2024-03-20', ALTA='2024-03-14 18:45:07', HORA_ENT='09:15:00' "
        "  WHERE FOL_PED='P1' AND COD1_ART='A';");
    const char* const fechas = "SELECT COD1_ART, FEC_ENT, ALTA, HORA_ENT FROM tblRenPedidos WHERE FOL_PED='P1' ORDER BY COD1_ART;";
    const std::string antes = db.query(fechas);
    // Confirms that the zero values are stored as such before the run.
    ASSERT_EQ(antes,
              "A\t2024-03-20\t2024-03-14 18:45:07\t09:15:00\nB\tNULL\tNULL\tNULL\n"
              "C\t0000-00-00\t0000-00-00 00:00:00\t00:00:00\n");
    ModificarEstructura983(cn, MotorBD::MySql, 980, 993, log.ruta());
    // Numbered in the order read: C, then A, then B.
    EXPECT_EQ(lineas("P1"), "C\t1\nA\t2\nB\t3\n");
    // All three kinds return unchanged, NULL and the zero values included.
    EXPECT_EQ(db.query(fechas), antes);
    EXPECT_TRUE(log.registros().empty());
}

// The renumbering within a run stopped right after each statement that
// matters, on transactional and MyISAM tables, and run again: the next run
// ends exactly as one uninterrupted run. P1, P3 and P5 are renumbered in that
// order: P1's three lines are kept first, then P3's.
TEST(ModVersion983Detenida, TheNextRunEndsAsAnUninterruptedOneWhereverTheRenumberingStopped) {
    pruebas::RelojFijo reloj;
    const std::string semilla = std::string(kSemilla983) + kLineasSemilla;
    // The run CompruebaReanudaciones repeats; its log must have no entries.
    const auto procedimiento = [](platform::Connection& cn) {
        Bitacora log;
        ModificarEstructura983(cn, MotorBD::MySql, 980, 993, log.ruta());
        EXPECT_THAT(pruebas::Encabezados(log), ElementsAre());
    };
    // A line of P3 as the whole content lists it, with its number.
    const auto lineaP3 = [](const char* articulo, int numero) {
        // A P3 line as the full row text gives it, varying only in article and number.
        return std::string("P3\t") + articulo +
               "\tPZA\t1.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\tR2\t3\t0.0000\t1.0000\t0.0000\t"
               "0.0000\t0.0000\t" +
               std::to_string(numero) + "\tNULL\n";
    };
    // Each entry names the statement text, with an optional occurrence count, after which the run
    // is stopped. The 5 is the fifth insert into the holding table: P1's three lines, then P3's
    // first two. Likewise, the second insert into tblRenPedidos is P3's put-back, since P1's comes
    // first.
    pruebas::CompruebaReanudaciones(
        semilla, procedimiento,
        {
            {"VALUES (0,'renglones');"},                          // the table's record
            {"CREATE TABLE tblActualizacionRenPedidos"},          // the table made
            {"INSERT INTO tblActualizacionRenPedidos", 5},        // P3's second line kept
            {"VALUES (0,'renglones P3');"},                       // P3 kept whole
            {"DELETE FROM tblRenPedidos WHERE FOL_PED='P3';"},    // P3 without lines
            {"INSERT INTO tblRenPedidos", 2},                     // P3 put back, not committed
            {"WHERE BLOQUE='renglones P3';"},                     // P3 done
            {"WHERE BLOQUE='renglones P5';"},                     // every order done
            {"DROP TABLE IF EXISTS tblActualizacionRenPedidos;"},  // the table gone, its record not
        },
        [&](const std::string& referencia) {
            // The reference state holds P3's lines numbered 1, 2, 3 and no trace of the holding
            // table.
            EXPECT_THAT(referencia, testing::HasSubstr(lineaP3("A", 1) + lineaP3("B", 2) + lineaP3("C", 3)));
            EXPECT_THAT(referencia, testing::Not(testing::HasSubstr("tblActualizacionRenPedidos")));
        });
}

// The eighteen columns the renumbering names in its statements, in table order, ending with
// NUM_REN.
const char* const kColumnasRenglon[] = {"FOL_PED", "COD1_ART", "COD_UND",  "PCIO_UNI", "CAN_HNH",  "CAN_PRE",
                                        "CAN_CAR", "CAN_ENT",  "IMP1_ART", "IMP2_ART", "COD_RUTA", "STS_PED",
                                        "CAN_BACK", "PRE_ART", "POR_DES",  "IMPTO_IMP", "IMP0_ART", "NUM_REN"};

// The columns of tblRenPedidos, as a recording server's table with the rows given.
platform::ResultSet TablaRenglones(std::vector<std::vector<platform::Variant>> filas) {
    // Used as the answer to row queries, so the run sees the same column list as on a real table.
    return testsupport::table(std::vector<std::string>(std::begin(kColumnasRenglon), std::end(kColumnasRenglon)),
                              std::move(filas));
}

// The same eighteen columns joined by commas, as in the insert texts.
const char* const kListaColumnas =
    "FOL_PED,COD1_ART,COD_UND,PCIO_UNI,CAN_HNH,CAN_PRE,CAN_CAR,CAN_ENT,IMP1_ART,IMP2_ART,COD_RUTA,STS_PED,CAN_BACK,"
    "PRE_ART,POR_DES,IMPTO_IMP,IMP0_ART,NUM_REN";

// The put-back of an order's lines from the holding table, the folio as SQL text.
std::string PuestaDeVuelta(const std::string& folio) {
    // The folio must already be SQL-escaped, as P''1 is in the callers. ORDER BY NUM_REN puts the
    // lines back in their new numbering order.
    return std::string("INSERT INTO tblRenPedidos (") + kListaColumnas + ") SELECT " + kListaColumnas +
           " FROM tblActualizacionRenPedidos WHERE FOL_PED='" + folio + "' ORDER BY NUM_REN;";
}

TEST(ModVersion983Textos, TheTimeTheWindowAndTheLinesAsSqlServerReceivesThemWithinARun) {
    pruebas::RelojFijo reloj;
    testsupport::RecordingServer servidor;
    // Open orders exclude statuses 2 and 4, and the window starts on 2023-12-16 for the fixed
    // clock. There is no upper bound, so a future-dated order qualifies.
    const std::string lista =
        "SELECT DISTINCT tblEncPedidos.FOL_PED FROM tblEncPedidos INNER JOIN tblRenPedidos ON "
        "tblEncPedidos.FOL_PED=tblRenPedidos.FOL_PED WHERE (tblEncPedidos.STS_PED NOT IN(2,4)) AND "
        "(FEC_PED>='20231216') AND (NUM_REN=0) ORDER BY FOL_PED;";
    // Only P1 is listed.
    servidor.answer(lista, testsupport::table({"FOL_PED"}, {{std::string("P1")}}));
    using platform::Decimal;
    // One line, numbered 0, which the run writes into the holding table as 1.
    servidor.answer("SELECT * FROM tblRenPedidos WHERE FOL_PED='P1';",
                    TablaRenglones({{std::string("P1"), std::string("C"), std::string("PZA"), Decimal{"12.5000"},
                                     Decimal{"1"}, Decimal{"2"}, Decimal{"3"}, Decimal{"4"}, Decimal{"1.6"},
                                     Decimal{"0"}, std::string("R1"), std::int16_t{1}, Decimal{"0"}, Decimal{"12.5"},
                                     Decimal{"5"}, Decimal{"1.6"}, Decimal{"0"}, std::int16_t{0}}}));
    // The holding table's column list, read through a query that returns no rows.
    servidor.answer("SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;", TablaRenglones({}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    {
        // Created with no pending records, so the pass starts from the beginning. The scope ends
        // before the statements are checked.
        migraciones::ProgresoCorrida progreso({});
        ModificarEstructura983(cn, MotorBD::SqlServer, 980, 993, log.ruta());
    }
    // The order is the fills and version rows, the list and P1's lines, the pass record, and the
    // holding table created empty. Then come P1's line as 1 and P1's record, the delete and
    // put-back, and P1's record removed. Last come the table drop and the pass record removed.
    // Decimals are written trimmed, as 12.5 and 1.6.
    EXPECT_THAT(
        servidor.statements(),
        ElementsAre("UPDATE tblRenPedidos SET NUM_REN=0 WHERE NUM_REN IS NULL;",
                    "UPDATE tblRutas SET ABIERTA=0 WHERE ABIERTA IS NULL;",
                    "UPDATE tblVisitasRuta SET COD_VEND='' WHERE COD_VEND IS NULL;",
                    "UPDATE tblVisitasRuta SET COD_RUTA='' WHERE COD_RUTA IS NULL;",
                    "UPDATE tblVisitasRuta SET HORA='10:20:30' WHERE HORA IS NULL;",
                    "UPDATE tblCajas SET BLOQ_CAJ=0 WHERE BLOQ_CAJ IS NULL;", "SELECT VER FROM tblVersion;",
                    "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (983,0);",
                    "DELETE FROM tblVersion WHERE VER<>983 OR VER IS NULL;", lista,
                    "SELECT * FROM tblRenPedidos WHERE FOL_PED='P1';",
                    "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,BLOQUE) VALUES (0,'renglones');",
                    "SELECT * INTO tblActualizacionRenPedidos FROM tblRenPedidos WHERE 1=0;",
                    std::string("INSERT INTO tblActualizacionRenPedidos (") + kListaColumnas +
                        ") VALUES ('P1','C','PZA',12.5,1,2,3,4,1.6,0,'R1',1,0,12.5,5,1.6,0,1);",
                    "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,BLOQUE) VALUES (0,'renglones P1');",
                    "SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;",
                    "DELETE FROM tblRenPedidos WHERE FOL_PED='P1';", PuestaDeVuelta("P1"),
                    "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='renglones P1';",
                    "DROP TABLE tblActualizacionRenPedidos;",
                    "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='renglones';"));
    EXPECT_TRUE(log.registros().empty());
}

// A run stopped while the order P'1 was rewritten: the next one first puts
// its lines back from the holding table and drops the table, then looks for
// the orders still to number (none).
TEST(ModVersion983Textos, TheNextRunFinishesTheOrderAStoppedRunLeftInTheHoldingTable) {
    pruebas::RelojFijo reloj;
    testsupport::RecordingServer servidor;
    servidor.answer("SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;", TablaRenglones({}));
    // The table listing reports the holding table as present, so the run drops it.
    pruebas::Lista(servidor, pruebas::ListadoTablas(MotorBD::SqlServer), {"tblActualizacionRenPedidos"});
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    {
        // Both records are pending: the pass and the order P'1.
        migraciones::ProgresoCorrida progreso({"renglones", "renglones P'1"});
        RenumerarRenglonesPedidos(cn, MotorBD::SqlServer);
    }
    const auto& sql = servidor.statements();
    ASSERT_EQ(sql.size(), 8u);
    // Nothing is read from tblRenPedidos first. P'1's lines come back from the holding table as
    // saved, with the folio escaped as P''1 in the delete, the put-back and the record removal.
    EXPECT_THAT(std::vector<std::string>(sql.begin(), sql.end() - 1),
                ElementsAre("SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;",
                            "DELETE FROM tblRenPedidos WHERE FOL_PED='P''1';", PuestaDeVuelta("P''1"),
                            "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='renglones P''1';",
                            pruebas::ListadoTablas(MotorBD::SqlServer).sql, "DROP TABLE tblActualizacionRenPedidos;",
                            "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='renglones';"));
    // Only after the drop is the list of orders to number sent; its full text is not checked here.
    EXPECT_THAT(sql.back(), testing::StartsWith("SELECT DISTINCT tblEncPedidos.FOL_PED "));
}

TEST(ModVersion983Textos, AFailedRewriteThatTheRollbackDidNotUndoIsWrittenBackAsRead) {
    // Two lines read, numbered 0 and 7; putting them back numbered fails, and
    // the count after the rollback finds one line: the rollback undid nothing.
    // The holding table goes, and the failure rises.
    testsupport::RecordingServer servidor;
    const std::string lineas = "SELECT * FROM tblRenPedidos WHERE FOL_PED='P''1';";
    // A line with three columns: folio, article and number.
    const auto renglon = [](const char* articulo, std::int16_t numero) {
        return std::vector<platform::Variant>{std::string("P'1"), std::string(articulo), numero};
    };
    // Every list query answers P'1.
    servidor.answer([](const std::string& sql) { return sql.starts_with("SELECT DISTINCT"); },
                    testsupport::table({"FOL_PED"}, {{std::string("P'1")}}));
    // Lines numbered 0 and 7, which the run numbers 1 and 2.
    servidor.answer(lineas, testsupport::table({"FOL_PED", "COD1_ART", "NUM_REN"}, {renglon("A", 0), renglon("B", 7)}));
    servidor.answer("SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;",
                    testsupport::table({"FOL_PED", "COD1_ART", "NUM_REN"}, {}));
    const std::string vuelta =
        "INSERT INTO tblRenPedidos (FOL_PED,COD1_ART,NUM_REN) SELECT FOL_PED,COD1_ART,NUM_REN FROM "
        "tblActualizacionRenPedidos WHERE FOL_PED='P''1' ORDER BY NUM_REN;";
    // The put-back is refused with a CHECK constraint error.
    servidor.fail(vuelta,
                  testsupport::sqlServerError("23000", 547, "The INSERT statement conflicted with a CHECK constraint."));
    const std::string cuenta = "SELECT COUNT(*) AS TOT_REN FROM tblRenPedidos WHERE FOL_PED='P''1';";
    // One line found instead of the two read shows the rollback did not restore the order. The run
    // then deletes the order and writes both lines back with their old numbers, 0 and 7.
    servidor.answer(cuenta, testsupport::table({"TOT_REN"}, {{std::int32_t{1}}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    // After the lines are written back and the holding table is dropped, the failure still
    // propagates.
    EXPECT_THROW(RenumerarRenglonesPedidos(cn, MotorBD::SqlServer), platform::Error);
    const auto& sql = servidor.statements();
    ASSERT_GE(sql.size(), 12u);
    // Only the last twelve statements are checked, from the line query to the drop.
    EXPECT_THAT(std::vector<std::string>(sql.end() - 12, sql.end()),
                ElementsAre(lineas, "SELECT * INTO tblActualizacionRenPedidos FROM tblRenPedidos WHERE 1=0;",
                            "INSERT INTO tblActualizacionRenPedidos (FOL_PED,COD1_ART,NUM_REN) VALUES ('P''1','A',1);",
                            "INSERT INTO tblActualizacionRenPedidos (FOL_PED,COD1_ART,NUM_REN) VALUES ('P''1','B',2);",
                            "SELECT * FROM tblActualizacionRenPedidos WHERE 1=0;",
                            "DELETE FROM tblRenPedidos WHERE FOL_PED='P''1';", vuelta, cuenta,
                            "DELETE FROM tblRenPedidos WHERE FOL_PED='P''1';",
                            "INSERT INTO tblRenPedidos (FOL_PED,COD1_ART,NUM_REN) VALUES ('P''1','A',0);",
                            "INSERT INTO tblRenPedidos (FOL_PED,COD1_ART,NUM_REN) VALUES ('P''1','B',7);",
                            "DROP TABLE tblActualizacionRenPedidos;"));
}

TEST(ModVersion983Textos, AccessGetsTheTimeAndTheWindowBetweenHashSigns) {
    pruebas::RelojFijo reloj;
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura983(cn, MotorBD::Access, 980, 993, log.ruta());
    // Six fills, three version statements and the order list. With no answer set, no order is
    // listed and nothing more is sent.
    ASSERT_EQ(servidor.statements().size(), 10u);
    // Access gets the clock time between hash signs.
    EXPECT_EQ(servidor.statements()[4], "UPDATE tblVisitasRuta SET HORA=#10:20:30# WHERE HORA IS NULL;");
    // The window's first day is also written between hash signs, in year/month/day order.
    EXPECT_THAT(servidor.statements()[9], testing::HasSubstr("(FEC_PED>=#2023/12/16#)"));
}

}  // namespace
