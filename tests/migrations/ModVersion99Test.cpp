// Migrations 9.9.0, 9.9.2 and 9.9.3 on MariaDB and as the texts SQL Server
// and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion99.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The accounting tables as 9.8.3 leaves them, with NULLs and "-" placeholders.
const char* const kSemilla = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
CREATE TABLE tblDefAsientos (ID INT);
CREATE TABLE tblSegmentos (ID INT);
CREATE TABLE tblBitacoraAntibioticos (ID INT PRIMARY KEY, ACCION VARCHAR(10) NULL);
INSERT INTO tblBitacoraAntibioticos VALUES (1, 'SURT'), (2, NULL);
CREATE TABLE tblFacturasEnc (FOLIO_FAC VARCHAR(20) PRIMARY KEY, CONTAB SMALLINT NULL);
INSERT INTO tblFacturasEnc VALUES ('A', NULL), ('B', 1);
CREATE TABLE tblFormasPago (COD_FRP SMALLINT PRIMARY KEY, SUBCUENTA VARCHAR(30) NULL);
INSERT INTO tblFormasPago VALUES (1, NULL);
CREATE TABLE tblTiposPago (COD_TPAGO SMALLINT PRIMARY KEY, VTA_PREMIO SMALLINT NULL);
INSERT INTO tblTiposPago VALUES (1, NULL);
CREATE TABLE tblBancos (COD_BAN SMALLINT PRIMARY KEY, SUBCUENTA VARCHAR(30) NULL);
INSERT INTO tblBancos VALUES (1, NULL), (2, '102-01');
CREATE TABLE tblCatRubros (COD_RUBRO VARCHAR(20) PRIMARY KEY, DES_RUBRO VARCHAR(120), VARIABLE VARCHAR(50) NULL,
  CUENTA_RUBRO VARCHAR(50) NULL, NIVEL_VAR SMALLINT NULL);
INSERT INTO tblCatRubros VALUES ('401.02', 'Ventas', '-', '-', NULL), ('120.04', 'Anticipos', NULL, NULL, 2),
  ('999', 'Propio', 'V', 'C', 1);
CREATE TABLE tblOperacionxConcep (COD_OPER SMALLINT, COD_CON VARCHAR(4), CONCEP_POL VARCHAR(40) NULL,
  TIMBRADO SMALLINT NULL);
INSERT INTO tblOperacionxConcep VALUES (1, 'VTA', NULL, NULL), (2, 'ABO', 'Abono de [CLIENTE]', 1);
CREATE TABLE tblCatOperaciones (COD_OPER SMALLINT PRIMARY KEY, DES_OPER VARCHAR(60), MODULO SMALLINT,
  GENERA_CON SMALLINT, GENERA_CFDI SMALLINT NULL, ACTIVA SMALLINT NULL);
INSERT INTO tblCatOperaciones VALUES (1, 'NOTA', 0, 1, NULL, NULL), (6, 'ABONO', 0, 1, 1, 1),
  (34, 'TRASPASO', 0, 1, 0, 1), (36, 'AJUSTE', 2, 0, 0, 1), (37, 'OTRA', 0, 1, 0, 1);
CREATE TABLE tblBitacoraPuntos (ID INT PRIMARY KEY, FOLIO_DOC VARCHAR(20), FECHA_DOC DATETIME NULL);
INSERT INTO tblBitacoraPuntos VALUES (1, 'V1', NULL), (2, 'V2', '2023-01-05 00:00:00'), (3, 'V9', NULL);
CREATE TABLE tblGralVentas (REF_DOC VARCHAR(20) PRIMARY KEY, FEC_DOC DATE);
INSERT INTO tblGralVentas VALUES ('V1', '2023-02-01'), ('V2', '2023-02-02');
CREATE TABLE tblTraslados (FOL_TRA VARCHAR(20) PRIMARY KEY, IDCCP VARCHAR(50) NULL, LOGINV SMALLINT NULL,
  PESOBRUTO_V DECIMAL(13,4) NULL, XML_ISTMO TEXT NULL, XML_COFEPRIS TEXT NULL);
INSERT INTO tblTraslados VALUES ('T1', NULL, NULL, NULL, NULL, NULL);
CREATE TABLE tblParametrosGenerales (COD_SUCU VARCHAR(10), RUTA_PEDI VARCHAR(255) NULL, FE_PFX VARCHAR(10) NULL,
  BLOQ_FECHALM SMALLINT NULL, MARG_UTIL DECIMAL(13,4) NULL);
INSERT INTO tblParametrosGenerales VALUES ('CEN', NULL, NULL, NULL, NULL), ('SUR', 'C:\\Pedidos', '', 1, 30),
  ('NTE', '', 'A', 0, 0);
CREATE TABLE tblStatusDoc (COD_STS SMALLINT PRIMARY KEY, DES_STS VARCHAR(50));
INSERT INTO tblStatusDoc VALUES (15, 'PRECARGA'), (16, 'OTRO');
CREATE TABLE tblRubrosxOperacion (COD_OPER SMALLINT, COD_RUBRO VARCHAR(20), TXT_CONC VARCHAR(50) NULL,
  ORDEN_CREA SMALLINT NULL);
INSERT INTO tblRubrosxOperacion VALUES (1, '401.02', 'Venta [FOLIO]', NULL), (1, '999', NULL, 3);
CREATE TABLE tblAgrProveedor (COD_AGR SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatAgrupacionArt (COD_GPO SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatAgrupacionCte (COD_AGR SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatAlmacenes (COD_ALM VARCHAR(4), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatArticulos (COD1_ART VARCHAR(20), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatClientes (COD_CLI VARCHAR(10), SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblCatProveedor (COD_PROV VARCHAR(10), SUBCUENTA VARCHAR(30) NULL, NODO_CLI VARCHAR(50) NULL);
INSERT INTO tblCatProveedor VALUES ('P1', NULL, NULL);
CREATE TABLE tblImpuestos (COD_IMP SMALLINT, SUBCUENTA VARCHAR(30) NULL);
CREATE TABLE tblParametrosForm (COD_FORM SMALLINT, RUTA_POL VARCHAR(255) NULL, SINCRONIZA SMALLINT NULL,
  DSN_CONTAB VARCHAR(50) NULL, FOLIO_LOCAL SMALLINT NULL);
CREATE TABLE tblUndCosPreArt (COD1_ART VARCHAR(20), COD_UND VARCHAR(4), POR_DES DECIMAL(13,4) NULL,
  POR_COM DECIMAL(13,4) NULL);
INSERT INTO tblUndCosPreArt VALUES ('A', 'PZA', NULL, 2);
CREATE TABLE tblDatosxOperacion (COD_DATO SMALLINT PRIMARY KEY, COD_OPER SMALLINT, TAG_CFDI VARCHAR(255),
  TAG_ATRIBUTO VARCHAR(100), TIPO_RESUL VARCHAR(20));
INSERT INTO tblDatosxOperacion VALUES (13, 1, '', 'Total', '-'), (216, 2, '', '', 'N'),
  (263, 4, '', 'Importe', '-'), (999, 5, '/propio', 'X', 'T');
)sql";

class ModVersion99 : public testing::Test {
protected:
    // Initialization follows declaration order, so db is built from kSemilla before cn exists, and
    // the body then opens cn on db's connection string; swapping the member order would hand cn a
    // string from an unbuilt database.
    ModVersion99() : db(kSemilla) { cn.Open(db.connectionString()); }

    // Returns every table's rows as text, each table headed by "== name" and its rows sorted as
    // strings, so two snapshots compare equal whatever order the server returns rows in. Reruns
    // compare these snapshots to show that applying a migration again changes no stored value.
    // Only row values are captured, so column definitions are not part of the comparison.
    std::string todo() const {
        std::string texto;
        for (const std::string& tabla : tablas()) {
            // db.query returns one line per row with columns separated by tabs, as the
            // expectations below show, so getline splits it into rows.
            std::istringstream filas(db.query("SELECT * FROM " + tabla + ";"));
            std::vector<std::string> ordenadas;
            for (std::string fila; std::getline(filas, fila);) ordenadas.push_back(fila);
            // The sort is lexicographic, so "10\t…" precedes "2\t…"; that is enough, because the
            // result is only compared for equality.
            std::sort(ordenadas.begin(), ordenadas.end());
            texto += "== " + tabla + "\n";
            for (const std::string& fila : ordenadas) texto += fila + "\n";
        }
        return texto;
    }

    // Lists the tables in the order SHOW TABLES reports them, one name per line; both snapshots of
    // a rerun call it the same way, so the table order matches between them.
    std::vector<std::string> tablas() const {
        std::vector<std::string> nombres;
        std::istringstream lineas(db.query("SHOW TABLES;"));
        for (std::string tabla; std::getline(lineas, tabla);) nombres.push_back(tabla);
        return nombres;
    }

    // Scratch database seeded with kSemilla, the target of every MariaDB run and query in the
    // fixture.
    testsupport::ScratchDatabase db;
    // Connection handed to the migration procedures.
    platform::Connection cn;
    // Receives the migrations' error reports: its ruta() is passed as the log path and registros()
    // reads the entries back.
    Bitacora log;
};

// Runs 9.9.0 from 983 on the seed and checks each table it touches against the seeded rows, then
// runs it again from 990 to show a rerun is harmless.
TEST_F(ModVersion99, NineNineZeroDropsWidensAndFillsTheAccountingTables) {
    ModificarEstructura99(cn, MotorBD::MySql, 983, 993, log.ruta());
    // An empty column list means the table no longer exists.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDefAsientos"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblSegmentos"), "");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraAntibioticos", "ACCION"), "varchar(4) NO");
    // Row 2's NULL comes back empty rather than as the word NULL that db.query prints for SQL NULL
    // (see row 3 of tblBitacoraPuntos), so the NULL became empty text before the column turned NOT
    // NULL.
    EXPECT_EQ(db.query("SELECT * FROM tblBitacoraAntibioticos ORDER BY ID;"), "1\tSURT\n2\t\n");
    // Folio A's NULL CONTAB becomes 0, while B keeps its 1.
    EXPECT_EQ(db.query("SELECT * FROM tblFacturasEnc ORDER BY FOLIO_FAC;"), "A\t0\nB\t1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblFormasPago;"), "1\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblTiposPago;"), "1\t0\n");
    // Only the NULL SUBCUENTA of bank 1 becomes empty text; bank 2 keeps '102-01'.
    EXPECT_EQ(db.query("SELECT * FROM tblBancos ORDER BY COD_BAN;"), "1\t\n2\t102-01\n");
    // Only 401.02 had a NULL NIVEL_VAR and gets 0; the 2 and the 1 are kept.
    EXPECT_EQ(db.query("SELECT COD_RUBRO, NIVEL_VAR FROM tblCatRubros ORDER BY COD_RUBRO;"),
              "120.04\t2\n401.02\t0\n999\t1\n");
    EXPECT_EQ(db.query("SELECT CONCEP_POL FROM tblOperacionxConcep ORDER BY COD_OPER;"), "\nAbono de [CLIENTE]\n");
    // Operations 34 and 36 both end with MODULO 1 and GENERA_CON 0 although they started as (0,1)
    // and (2,0); operations 1, 6 and 37 keep their values.
    EXPECT_EQ(db.query("SELECT COD_OPER, MODULO, GENERA_CON FROM tblCatOperaciones ORDER BY COD_OPER;"),
              "1\t0\t1\n6\t0\t1\n34\t1\t0\n36\t1\t0\n37\t0\t1\n");
    // Only a NULL date with a matching sale is copied.
    EXPECT_EQ(db.query("SELECT * FROM tblBitacoraPuntos ORDER BY ID;"),
              "1\tV1\t2023-02-01 00:00:00\n2\tV2\t2023-01-05 00:00:00\n3\tV9\tNULL\n");
    // Every NULL column of T1 is filled: empty text for IDCCP and both XML columns, 0 for LOGINV
    // and 0.0000 for the DECIMAL(13,4) weight.
    EXPECT_EQ(db.query("SELECT * FROM tblTraslados;"), "T1\t\t0\t0.0000\t\t\n");
    // The seed leaves tblVersion empty, and 9.9.0 leaves one row stamped 990 with CXC_CENTRAL 0,
    // even though 993 is passed as the last version.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "990\t0\n");
    // An empty log means none of the statements failed.
    EXPECT_TRUE(log.registros().empty());

    // Again: the drops pass quietly and nothing else changes.
    const std::string antes = todo();
    ModificarEstructura99(cn, MotorBD::MySql, 990, 993, log.ruta());
    // Matching snapshots show the second pass found no NULLs or placeholders left to fill.
    EXPECT_EQ(todo(), antes);
    EXPECT_TRUE(log.registros().empty());
}

// Runs 9.9.2 from 990 on the seed. In tblParametrosGenerales, FE_PFX goes from NULL (CEN) and ''
// (SUR) to '1' while NTE keeps 'A'; CEN's NULL RUTA_PEDI becomes empty, but its NULL BLOQ_FECHALM
// and MARG_UTIL stay NULL.
TEST_F(ModVersion99, NineNineTwoWidensGivesTheCreationOrderItsDefaultAndRewritesTheHeadings) {
    ModificarEstructura992(cn, MotorBD::MySql, 990, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "CEN\t\t1\tNULL\tNULL\nNTE\t\tA\t0\t0.0000\nSUR\tC:\\Pedidos\t1\t1\t30.0000\n");
    // Only status 15 is renamed, from PRECARGA to EN PRECARGA; status 16 keeps its text.
    EXPECT_EQ(db.query("SELECT * FROM tblStatusDoc ORDER BY COD_STS;"), "15\tEN PRECARGA\n16\tOTRO\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblOperacionxConcep", "CONCEP_POL"), "varchar(60) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblRubrosxOperacion", "TXT_CONC"), "varchar(70) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblRubrosxOperacion", "ORDEN_CREA"), "smallint(6) NO");
    // The column default is read from information_schema, and it must be 0 so that rows inserted
    // without ORDER_CREA get the same value the NULLs were filled with.
    EXPECT_EQ(testsupport::querySql("SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" +
                                    db.name() + "' AND TABLE_NAME='tblrubrosxoperacion' AND COLUMN_NAME='ORDEN_CREA';"),
              "0\n");
    // The NULL creation order of 401.02 becomes 0 and its NULL TXT_CONC becomes empty text, while
    // the explicit 3 of 999 is kept.
    EXPECT_EQ(db.query("SELECT * FROM tblRubrosxOperacion ORDER BY COD_RUBRO;"),
              "1\t401.02\tVenta [FOLIO]\t0\n1\t999\t\t3\n");
    // Placeholders and NULLs become empty texts; the heading's text is rewritten, the others' stay.
    EXPECT_EQ(db.query("SELECT * FROM tblCatRubros ORDER BY COD_RUBRO;"),
              "120.04\tAnticipos\t\t\t2\n"
              "401.02\tVentas y/o servicios gravados a la tasa general de contado\t\t\t0\n"
              "999\tPropio\tV\tC\t1\n");
    // 9.9.2 fills only the NULL SUBCUENTA; NODO_CLI stays NULL until 9.9.3 fills it.
    EXPECT_EQ(db.query("SELECT * FROM tblCatProveedor;"), "P1\t\tNULL\n");
    // Both descriptions are rewritten; operation 1's NULL GENERA_CFDI becomes 0 and operation 6
    // keeps its 1.
    EXPECT_EQ(db.query("SELECT COD_OPER, DES_OPER, GENERA_CFDI FROM tblCatOperaciones WHERE COD_OPER IN (1,6);"),
              "1\tNOTA DE VENTA CONTADO\t0\n6\tABONO A CLIENTE\t1\n");
    EXPECT_EQ(db.query("SELECT TIMBRADO FROM tblOperacionxConcep ORDER BY COD_OPER;"), "0\n1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "992\t0\n");
    EXPECT_TRUE(log.registros().empty());

    const std::string antes = todo();
    ModificarEstructura992(cn, MotorBD::MySql, 992, 993, log.ruta());
    EXPECT_EQ(todo(), antes);
    EXPECT_TRUE(log.registros().empty());
}

// Runs 9.9.3 alone from 992 on the seed. Item 13 gets the root location and its '-' result type
// becomes empty; 216 gets both a location and a new attribute and keeps 'N'; 263 moves from
// operation 4 to 9; 999 appears in no list and keeps '/propio'.
TEST_F(ModVersion99, NineNineThreeSetsTheCfdiLocationsOfTheDataItems) {
    ModificarEstructura993(cn, MotorBD::MySql, 992, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblDatosxOperacion ORDER BY COD_DATO;"),
              "13\t1\t/cfdi:Comprobante\tTotal\t\n"
              "216\t2\t/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Totales\t"
              "TotalTrasladosImpuestoIVA8+TotalTrasladosImpuestoIVA16\tN\n"
              "263\t9\t/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado\tImporte\t\n"
              "999\t5\t/propio\tX\tT\n");
    // Unlike 9.9.2, this run leaves CEN's RUTA_PEDI NULL, but it sets FE_PFX to '1' for CEN and
    // SUR and turns the NULL BLOQ_FECHALM and MARG_UTIL into 0.
    EXPECT_EQ(db.query("SELECT * FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "CEN\tNULL\t1\t0\t0.0000\nNTE\t\tA\t0\t0.0000\nSUR\tC:\\Pedidos\t1\t1\t30.0000\n");
    EXPECT_EQ(db.query("SELECT COD_OPER, ACTIVA FROM tblCatOperaciones WHERE COD_OPER=1;"), "1\t0\n");
    // The NULL NODO_CLI that 9.9.2 left is filled here with empty text.
    EXPECT_EQ(db.query("SELECT * FROM tblCatProveedor;"), "P1\t\t\n");
    // The NULL POR_DES becomes 0.0000 and the existing 2 in POR_COM is kept.
    EXPECT_EQ(db.query("SELECT * FROM tblUndCosPreArt;"), "A\tPZA\t0.0000\t2.0000\n");
    // The seed's "Anticipos" is replaced by 9.9.3, whereas the 9.9.2 run above left it unchanged.
    EXPECT_EQ(db.query("SELECT COD_RUBRO, DES_RUBRO FROM tblCatRubros WHERE COD_RUBRO='120.04';"),
              "120.04\tAnticipo a proveedores extranjero parte relacionada\n");
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "993\t0\n");
    EXPECT_TRUE(log.registros().empty());

    const std::string antes = todo();
    // The rerun starts at 993 with 993 as the target, and the comparison covers stored rows only.
    ModificarEstructura993(cn, MotorBD::MySql, 993, 993, log.ruta());
    EXPECT_EQ(todo(), antes);
}

// 'SURTIR' has six characters, so narrowing ACCION to VARCHAR(4) would cut it. The change fails
// with kErrCambioRecortaria, the column stays varchar(10) nullable, exactly one log entry is
// written, and the version is still stamped 990, so the steps after the failed one keep running.
TEST_F(ModVersion99, AColumnChangeThatWouldCutIsLoggedAndTheRestRuns) {
    db.exec("INSERT INTO tblBitacoraAntibioticos VALUES (3, 'SURTIR');");
    ModificarEstructura99(cn, MotorBD::MySql, 983, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraAntibioticos", "ACCION"), "varchar(10) YES");
    EXPECT_THAT(pruebas::Encabezados(log),
                ElementsAre("Error en ModificarEstructura99 :" + std::to_string(migraciones::kErrCambioRecortaria)));
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "990\t0\n");
}

// Runs a migration procedure from 990 to 993 for the given engine on a connection opened with
// kCadenaSqlServer, and returns servidor.statements(), the recorded texts in the order they were
// sent, so they can be checked without a real server.
std::vector<std::string> Sentencias(void (*procedimiento)(platform::Connection&, MotorBD, short, short,
                                                          const std::string&),
                                    MotorBD TipoBD) {
    testsupport::RecordingServer servidor;
    // The retired tables are gone already: their drops fail without a trace.
    servidor.fail([](const std::string& sql) { return sql.rfind("DROP TABLE", 0) == 0; },
                  testsupport::sqlServerError("42S02", 3701, "Cannot drop the table"));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    procedimiento(cn, TipoBD, 990, 993, log.ruta());
    // The drops fail, yet the log stays empty, so those failures are not reported.
    EXPECT_TRUE(log.registros().empty());
    return servidor.statements();
}

TEST(ModVersion99Textos, NineNineZeroForSqlServerAndAccess) {
    const auto sqlServer = Sentencias(ModificarEstructura99, MotorBD::SqlServer);
    // The 21 statements are checked as a whole before any index is read, and ASSERT stops the test
    // if the count is wrong, so the lookups at 12 and 13 never read past the end.
    ASSERT_EQ(sqlServer.size(), 2u + 1u + 6u + 3u + 1u + 5u + 3u);
    // The two drops are still sent even though they fail, and the statements that follow are sent
    // after them.
    EXPECT_THAT(std::vector<std::string>(sqlServer.begin(), sqlServer.begin() + 4),
                ElementsAre("DROP TABLE tblDefAsientos;", "DROP TABLE tblSegmentos;",
                            "ALTER TABLE tblBitacoraAntibioticos ALTER COLUMN ACCION VARCHAR(4) NOT NULL;",
                            "UPDATE tblFacturasEnc SET CONTAB=0 WHERE CONTAB IS NULL;"));
    // SQL Server copies the sale date with UPDATE … SET … FROM … INNER JOIN, keeping the rule that
    // only NULL dates are set.
    EXPECT_EQ(sqlServer[12],
              "UPDATE tblBitacoraPuntos SET FECHA_DOC=tblGralVentas.FEC_DOC FROM tblBitacoraPuntos "
              "INNER JOIN tblGralVentas ON tblBitacoraPuntos.FOLIO_DOC=tblGralVentas.REF_DOC WHERE "
              "FECHA_DOC IS NULL;");
    EXPECT_EQ(sqlServer[13], "UPDATE tblTraslados SET IDCCP='' WHERE IDCCP IS NULL;");

    const auto access = Sentencias(ModificarEstructura99, MotorBD::Access);
    // Access gets the same number of statements, so only the wording of individual texts differs
    // between the engines.
    ASSERT_EQ(access.size(), sqlServer.size());
    // Access narrows the column with TEXT(4) and no NOT NULL clause.
    EXPECT_EQ(access[2], "ALTER TABLE tblBitacoraAntibioticos ALTER COLUMN ACCION TEXT(4);");
    // Access places the join before SET instead of using a FROM clause.
    EXPECT_EQ(access[12],
              "UPDATE tblBitacoraPuntos INNER JOIN tblGralVentas ON tblBitacoraPuntos.FOLIO_DOC="
              "tblGralVentas.REF_DOC SET FECHA_DOC=tblGralVentas.FEC_DOC WHERE FECHA_DOC IS NULL;");
}

TEST(ModVersion99Textos, NineNineTwoDefinesTheCreationOrderOnEachEngine) {
    const auto sqlServer = Sentencias(ModificarEstructura992, MotorBD::SqlServer);
    // 9.9.2 sends 62 statements to SQL Server. Entries 6 to 11 narrow ACCION again, widen two
    // texts, fill NULL creation orders with 0 before making the column NOT NULL, and guard both
    // the NOT NULL change and the default. COLUMNPROPERTY and sys.default_constraints let a rerun
    // skip a change that is already in place instead of adding a second default.
    ASSERT_EQ(sqlServer.size(), 2u + 4u + 3u + 3u + 6u + 4u + 20u + 8u + 4u + 5u + 3u);
    EXPECT_THAT(std::vector<std::string>(sqlServer.begin() + 6, sqlServer.begin() + 12),
                ElementsAre("ALTER TABLE tblBitacoraAntibioticos ALTER COLUMN ACCION VARCHAR(4) NOT NULL;",
                            "ALTER TABLE tblOperacionxConcep ALTER COLUMN CONCEP_POL VARCHAR(60) NOT NULL;",
                            "ALTER TABLE tblRubrosxOperacion ALTER COLUMN TXT_CONC VARCHAR(70) NOT NULL;",
                            "UPDATE tblRubrosxOperacion SET ORDEN_CREA=0 WHERE ORDEN_CREA IS NULL;",
                            "IF COLUMNPROPERTY(OBJECT_ID('tblRubrosxOperacion'),'ORDEN_CREA','AllowsNull')=1 ALTER "
                            "TABLE tblRubrosxOperacion ALTER COLUMN ORDEN_CREA SMALLINT NOT NULL;",
                            "IF NOT EXISTS (SELECT * FROM sys.default_constraints WHERE parent_object_id=OBJECT_ID("
                            "'tblRubrosxOperacion') AND COL_NAME(parent_object_id,parent_column_id)='ORDEN_CREA') "
                            "ALTER TABLE tblRubrosxOperacion ADD DEFAULT 0 FOR ORDEN_CREA;"));
    // The version step ends by deleting every row whose VER is not 992, NULL included.
    EXPECT_EQ(sqlServer.back(), "DELETE FROM tblVersion WHERE VER<>992 OR VER IS NULL;");

    const auto access = Sentencias(ModificarEstructura992, MotorBD::Access);
    // Access gets two statements fewer, and its statement at index 9 sets the type, NOT NULL and
    // the default in one ALTER with no guard.
    ASSERT_EQ(access.size(), sqlServer.size() - 2);
    EXPECT_EQ(access[9], "ALTER TABLE tblRubrosxOperacion ALTER COLUMN ORDEN_CREA SMALLINT NOT NULL DEFAULT 0");
}

TEST(ModVersion99Textos, NineNineThreeSendsTheSameStatementsToEveryEngine) {
    const auto sqlServer = Sentencias(ModificarEstructura993, MotorBD::SqlServer);
    // Both engines must receive the identical list, and this comparison runs before the count is
    // checked.
    EXPECT_EQ(sqlServer, Sentencias(ModificarEstructura993, MotorBD::Access));
    // 69 statements in all. By index arithmetic, the 1 and the 7 in the sum are the single
    // TIPO_RESUL statement at 57 and the seven location statements at 58 to 64 that are checked
    // below.
    ASSERT_EQ(sqlServer.size(), 8u + 1u + 3u + 3u + 4u + 26u + 8u + 4u + 1u + 7u + 1u + 3u);
    EXPECT_EQ(sqlServer[19],
              "UPDATE tblCatRubros SET DES_RUBRO='Cuentas y documentos por cobrar a corto plazo "
              "nacional' WHERE COD_RUBRO='106.01';");
    // Every '-' result type becomes empty text, which is what happens to items 13 and 263 in the
    // MariaDB run.
    EXPECT_EQ(sqlServer[57], "UPDATE tblDatosxOperacion SET TIPO_RESUL='' WHERE TIPO_RESUL='-';");
    // One statement per location, in the order of each location's first item.
    EXPECT_THAT(
        std::vector<std::string>(sqlServer.begin() + 58, sqlServer.begin() + 65),
        ElementsAre("UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/"
                    "cfdi:Traslado' WHERE COD_DATO IN (11,14,250,251,252,253,254,259,260,261,262,263,221,227,306,"
                    "235,307,242,308,310,311,312,313,314,315,316);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante' WHERE COD_DATO IN (13);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/"
                    "cfdi:Retencion' WHERE COD_DATO IN (18,21,105,106,228,229,236,237);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/"
                    "pago20:Totales' WHERE COD_DATO IN (215,217,218);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/"
                    "pago20:Totales', TAG_ATRIBUTO='TotalTrasladosImpuestoIVA8+TotalTrasladosImpuestoIVA16' "
                    "WHERE COD_DATO IN (216);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/"
                    "pago20:Pago/pago20:ImpuestosP/pago20:TrasladosP/pago20:TrasladoP' WHERE COD_DATO IN (219,309);",
                    "UPDATE tblDatosxOperacion SET TAG_CFDI='/cfdi:Comprobante/cfdi:CfdiRelacionados/"
                    "cfdi:CfdiRelacionado' WHERE COD_DATO IN (231,239);"));
    // Item 263 is first placed under the Traslado location at index 58 and only then moved to
    // operation 9.
    EXPECT_EQ(sqlServer[65], "UPDATE tblDatosxOperacion SET COD_OPER=9 WHERE COD_DATO=263;");
}

}  // namespace
