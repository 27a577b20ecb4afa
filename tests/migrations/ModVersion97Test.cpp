// The migrations of the 9.7 line on MariaDB and as the texts SQL Server and
// Access receive: 9.7 with the derivation of the electronic-invoice flags,
// 9.7.1, 9.7.2 and 9.7.5.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion97.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// Taxes: 1 IVA not integrated, 2 IEPS not integrated, 5 IEPS integrated, 0 exempt.
// Invoices, with the flags the derivation must give them:
//   A no credit (0,1); B dated 2020-12-31 (0,1); C cancelled in 2021 (0,1);
//   D no lines (1,0); E an IEPS line as first tax (0,1); F as second tax (0,1);
//   G only IVA (0,0); H only the integrated IEPS (0,0); O'NEIL no lines, a quote
//   in its folio (1,0); N a NULL credit, in no set: keeps (1,1).
const char* const kSemilla = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
INSERT INTO tblVersion VALUES (960, 0);
CREATE TABLE tblObsoletos (ID INT);
CREATE TABLE tblAvisos (ID INT);
CREATE TABLE tblCatAlmacenes (COD_ALM VARCHAR(4) PRIMARY KEY, SAL_SINEXIST SMALLINT NULL);
INSERT INTO tblCatAlmacenes VALUES ('A1', NULL), ('A2', 0), ('A3', 1);
CREATE TABLE tblCatClientes (COD_CLI VARCHAR(10) PRIMARY KEY, REGIMEN VARCHAR(10) NULL);
INSERT INTO tblCatClientes VALUES ('C1', NULL), ('C2', '601');
CREATE TABLE tblCatProveedor (COD_PROV VARCHAR(10) PRIMARY KEY, NUM_EXT VARCHAR(10) NULL, NUM_INT VARCHAR(10) NULL,
  REGIMEN VARCHAR(10) NULL);
INSERT INTO tblCatProveedor VALUES ('P1', NULL, NULL, NULL), ('P2', '12', 'B', '612');
CREATE TABLE tblConceptos (COD_CON SMALLINT PRIMARY KEY, TIP_MOV VARCHAR(4) NULL, CFDI_PAGO SMALLINT NULL,
  ES_RETENCION SMALLINT NULL);
INSERT INTO tblConceptos VALUES (1, 'CCLI', 1, NULL), (2, 'CPRO', 1, 1);
CREATE TABLE tblImpuestos (COD_IMP SMALLINT PRIMARY KEY, TIPO_IMP SMALLINT NULL, INTEGRA_IMP SMALLINT NULL);
INSERT INTO tblImpuestos VALUES (0, 0, 0), (1, 1, 0), (2, 2, 0), (5, 2, 1);
CREATE TABLE tblFacturasEnc (FOLIO_FAC VARCHAR(20) PRIMARY KEY, FEC_FAC DATE NULL, STS_DOC SMALLINT NULL,
  IMPORTE_CRED DECIMAL(13,4) NULL, FE_INTEIMP SMALLINT NULL, FE_DESGIEPS SMALLINT NULL,
  PORC_RETIVA DECIMAL(13,4) NULL, IMP_RETIVA DECIMAL(13,4) NULL, PORC_RETISR DECIMAL(13,4) NULL,
  IMP_RETISR DECIMAL(13,4) NULL);
INSERT INTO tblFacturasEnc VALUES
  ('A', '2021-05-01', 1, 0, 9, 9, NULL, NULL, NULL, NULL),
  ('B', '2020-12-31', 1, 100, 9, 9, 10.6667, 5, 10, 3),
  ('C', '2021-05-01', 4, 100, 9, 9, 0, 0, 0, 0),
  ('D', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('E', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('F', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('G', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('H', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('O''NEIL', '2021-05-01', 1, 100, 9, 9, 0, 0, 0, 0),
  ('N', '2021-05-01', 1, NULL, 1, 1, 0, 0, 0, 0);
CREATE TABLE tblFacturasRen (FOLIO_FAC VARCHAR(20), NUM_REN SMALLINT, IMP1_ART SMALLINT NULL, IMP2_ART SMALLINT NULL,
  IMP_RETIVA DECIMAL(13,4) NULL, IMP_RETISR DECIMAL(13,4) NULL, PRIMARY KEY (FOLIO_FAC, NUM_REN));
INSERT INTO tblFacturasRen VALUES ('E', 1, 2, 0, NULL, NULL), ('E', 2, 1, 0, 0, 0), ('F', 1, 1, 2, 0, 0),
  ('G', 1, 1, 0, 0, 0), ('H', 1, 5, 0, 0, 0), ('A', 1, 2, 0, 0, 0);
)sql";

// Tests the 9.7 migration line on MariaDB and as the texts the recording server captures.
// ActualizaCamposVersion97 runs on a seed whose invoices cover each case of the flag derivation;
// 9.7.1, 9.7.2 and 9.7.5 run on a second seed. Each fixture connects to a fresh scratch database
// in its constructor. For 9.7 the expected flow drops two tables and fills catalogue NULLs. It
// then resets FE_INTEIMP,FE_DESGIEPS to 0,1 on invoices with no credit, dated up to 2020-12-31, or
// cancelled, and lists the non-integrated IEPS taxes and the other invoices. Each listed invoice's
// lines are counted to set its flags, then retention NULLs are filled and version 970 is written.
class ModVersion97 : public testing::Test {
protected:
    ModVersion97() : db(kSemilla) { cn.Open(db.connectionString()); }

    // The rows are ordered by folio, so O'NEIL sorts after N in the expected strings.
    std::string banderas() const {
        return db.query("SELECT FOLIO_FAC, FE_INTEIMP, FE_DESGIEPS FROM tblFacturasEnc ORDER BY FOLIO_FAC;");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion97, DerivesTheInvoiceFlagsFromTheTaxesOfTheirLines) {
    // Starting from 960 runs every step of 9.7.
    ActualizaCamposVersion97(cn, MotorBD::MySql, 960, 993, log.ruta());
    // D has no line, giving 1,0. E's first line uses tax 2, a non-integrated IEPS, giving 0,1. G's
    // lines use only tax 1, giving 0,0, and H's only tax, 5, is integrated, also 0,0. A's taxed
    // line is never counted, since a zero credit already reset it. N's NULL credit fails both
    // IMPORTE_CRED=0 and <>0, so it keeps 1,1.
    EXPECT_EQ(banderas(),
              "A\t0\t1\nB\t0\t1\nC\t0\t1\nD\t1\t0\nE\t0\t1\nF\t0\t1\nG\t0\t0\nH\t0\t0\nN\t1\t1\nO'NEIL\t1\t0\n");
    // An empty column list: both obsolete tables were dropped.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblObsoletos"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblAvisos"), "");
    // A1's NULL and A2's 0 both become 1.
    EXPECT_EQ(db.query("SELECT * FROM tblCatAlmacenes ORDER BY COD_ALM;"), "A1\t1\nA2\t1\nA3\t1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblCatClientes ORDER BY COD_CLI;"), "C1\t\nC2\t601\n");
    EXPECT_EQ(db.query("SELECT * FROM tblCatProveedor ORDER BY COD_PROV;"), "P1\t\t\t\nP2\t12\tB\t612\n");
    // CFDI_PAGO is zeroed on each CCLI concept, whatever its value. ES_RETENCION changes only
    // where it was NULL, so concept 2 keeps its 1.
    EXPECT_EQ(db.query("SELECT * FROM tblConceptos ORDER BY COD_CON;"), "1\tCCLI\t0\t0\n2\tCPRO\t1\t1\n");
    // A's NULL retention amounts become 0, and B's set values, 10.6667 among them, stay.
    EXPECT_EQ(db.query("SELECT PORC_RETIVA, IMP_RETIVA, PORC_RETISR, IMP_RETISR FROM tblFacturasEnc WHERE FOLIO_FAC "
                       "IN ('A', 'B') ORDER BY FOLIO_FAC;"),
              "0.0000\t0.0000\t0.0000\t0.0000\n10.6667\t5.0000\t10.0000\t3.0000\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblFacturasRen WHERE IMP_RETIVA IS NULL OR IMP_RETISR IS NULL;"), "0\n");
    // The seed's 960 row is replaced by a single 970 row.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "970\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion97, ASecondPassKeepsTheWarehouseSettingAndDerivesTheFlagsAgain) {
    // Sets A2 back to 0 and writes FE_INTEIMP=5 on every invoice, to see which values the second
    // pass rewrites.
    db.exec("UPDATE tblCatAlmacenes SET SAL_SINEXIST=0 WHERE COD_ALM='A2'; UPDATE tblFacturasEnc SET FE_INTEIMP=5;");
    // From 970 the update turning SAL_SINEXIST 0 into 1 is not sent again, so A2 keeps its 0. The
    // flag derivation does run again and overwrites the 5 on every invoice but N, which belongs to
    // no set.
    ActualizaCamposVersion97(cn, MotorBD::MySql, 970, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblCatAlmacenes ORDER BY COD_ALM;"), "A1\t1\nA2\t0\nA3\t1\n");
    EXPECT_EQ(banderas(),
              "A\t0\t1\nB\t0\t1\nC\t0\t1\nD\t1\t0\nE\t0\t1\nF\t0\t1\nG\t0\t0\nH\t0\t0\nN\t5\t1\nO'NEIL\t1\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion97, WithoutNonIntegratedIepsTaxesEveryInvoiceOfTheSetGetsZeroAndZero) {
    // Making tax 2 integrated leaves no tax with TIPO_IMP=2 and INTEGRA_IMP=0, so the IEPS list is
    // empty. Every listed invoice then gets 0,0, including D and O'NEIL, which have no lines. A, B
    // and C keep the 0,1 of the resets and N is untouched.
    db.exec("UPDATE tblImpuestos SET INTEGRA_IMP=1 WHERE COD_IMP=2;");
    ActualizaCamposVersion97(cn, MotorBD::MySql, 960, 993, log.ruta());
    EXPECT_EQ(banderas(),
              "A\t0\t1\nB\t0\t1\nC\t0\t1\nD\t0\t0\nE\t0\t0\nF\t0\t0\nG\t0\t0\nH\t0\t0\nN\t1\t1\nO'NEIL\t0\t0\n");
}

TEST_F(ModVersion97, AFailureInTheDerivationRisesBeforeTheVersionRow) {
    // Without the lines table, the first line count fails.
    db.exec("DROP TABLE tblFacturasRen;");
    // This failure is not logged statement by statement: it escapes as platform::Error.
    EXPECT_THROW(ActualizaCamposVersion97(cn, MotorBD::MySql, 960, 993, log.ruta()), platform::Error);
    // The logged stretch ran and the resets before the failing count stay.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblObsoletos"), "");
    // A got its 0,1 from the resets, which ran before the failing count.
    EXPECT_EQ(db.query("SELECT FE_INTEIMP, FE_DESGIEPS FROM tblFacturasEnc WHERE FOLIO_FAC='A';"), "0\t1\n");
    // The version row comes after the derivation, so it is never written and 960 remains.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "960\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST(ModVersion97Textos, TheDerivationAsSqlServerReceivesIt) {
    testsupport::RecordingServer servidor;
    // Taxes 5 and 7 form the IEPS list, and they appear as IN(5,7) in the second count.
    servidor.answer("SELECT COD_IMP FROM tblImpuestos WHERE (TIPO_IMP=2) AND (INTEGRA_IMP=0);",
                    testsupport::table({"COD_IMP"}, {{std::int16_t{5}}, {std::int16_t{7}}}));
    // A single invoice, F1, remains for the derivation.
    servidor.answer(
        "SELECT FOLIO_FAC FROM tblFacturasEnc WHERE (IMPORTE_CRED<>0) AND (FEC_FAC > '2020-12-31') AND "
        "(STS_DOC<>4);",
        testsupport::table({"FOLIO_FAC"}, {{std::string("F1")}}));
    // Every count text carries the TOTRENFACT alias, so both counts are answered 2. With taxed
    // lines and lines using a listed tax, F1 gets 0,1.
    servidor.answer([](const std::string& sql) { return sql.find("AS TOTRENFACT") != std::string::npos; },
                    testsupport::table({"TOTRENFACT"}, {{std::int32_t{2}}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ActualizaCamposVersion97(cn, MotorBD::SqlServer, 960, 993, log.ruta());
    // The order is the drops, the catalogue fills, the three resets, the two lists, F1's two
    // counts and its update, the retention fills, and the version rows.
    EXPECT_THAT(servidor.statements(),
                ElementsAre("DROP TABLE tblObsoletos;", "DROP TABLE tblAvisos;",
                            "UPDATE tblCatAlmacenes SET SAL_SINEXIST=1 WHERE SAL_SINEXIST IS NULL;",
                            "UPDATE tblCatAlmacenes SET SAL_SINEXIST=1 WHERE SAL_SINEXIST=0;",
                            "UPDATE tblCatClientes SET REGIMEN='' WHERE REGIMEN IS NULL;",
                            "UPDATE tblCatProveedor SET NUM_EXT='' WHERE NUM_EXT IS NULL;",
                            "UPDATE tblCatProveedor SET NUM_INT='' WHERE NUM_INT IS NULL;",
                            "UPDATE tblCatProveedor SET REGIMEN='' WHERE REGIMEN IS NULL;",
                            "UPDATE tblConceptos SET CFDI_PAGO=0 WHERE TIP_MOV='CCLI';",
                            "UPDATE tblConceptos SET ES_RETENCION=0 WHERE ES_RETENCION IS NULL;",
                            "UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (IMPORTE_CRED=0);",
                            "UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (FEC_FAC <= '2020-12-31');",
                            "UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (FEC_FAC > '2020-12-31' AND "
                            "STS_DOC=4);",
                            "SELECT COD_IMP FROM tblImpuestos WHERE (TIPO_IMP=2) AND (INTEGRA_IMP=0);",
                            "SELECT FOLIO_FAC FROM tblFacturasEnc WHERE (IMPORTE_CRED<>0) AND (FEC_FAC > '2020-12-31') "
                            "AND (STS_DOC<>4);",
                            "SELECT COUNT(FOLIO_FAC) AS TOTRENFACT FROM tblFacturasRen WHERE (IMP1_ART<>0 OR "
                            "IMP2_ART<>0) AND (FOLIO_FAC='F1');",
                            "SELECT COUNT(FOLIO_FAC) AS TOTRENFACT FROM tblFacturasRen WHERE (IMP1_ART IN(5,7) OR "
                            "IMP2_ART IN(5,7)) AND (FOLIO_FAC='F1');",
                            "UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE FOLIO_FAC='F1';",
                            "UPDATE tblFacturasEnc SET PORC_RETIVA=0 WHERE PORC_RETIVA IS NULL;",
                            "UPDATE tblFacturasEnc SET IMP_RETIVA=0 WHERE IMP_RETIVA IS NULL;",
                            "UPDATE tblFacturasEnc SET PORC_RETISR=0 WHERE PORC_RETISR IS NULL;",
                            "UPDATE tblFacturasEnc SET IMP_RETISR=0 WHERE IMP_RETISR IS NULL;",
                            "UPDATE tblFacturasRen SET IMP_RETIVA=0 WHERE IMP_RETIVA IS NULL;",
                            "UPDATE tblFacturasRen SET IMP_RETISR=0 WHERE IMP_RETISR IS NULL;",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (970,0);", "DELETE FROM tblVersion WHERE VER<>970 OR VER IS NULL;"));
}

// ---- 9.7.1, 9.7.2, 9.7.5 ----

const char* const kSemilla97x = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
CREATE TABLE tblFtpAgrupArt (COD_GPO SMALLINT, COD_AGR SMALLINT, POR_DES DECIMAL(13,4) NULL, PRIMARY KEY (COD_GPO, COD_AGR));
INSERT INTO tblFtpAgrupArt VALUES (1, 1, NULL), (1, 2, 7.5);
CREATE TABLE tblFacturasEnc (FOLIO_FAC VARCHAR(20) PRIMARY KEY, USO_CFDI VARCHAR(3) NULL, FEC_CANC DATE NULL);
INSERT INTO tblFacturasEnc VALUES ('A', 'G03', NULL), ('B', NULL, '0000-00-00'), ('C', 'P01', '2023-02-01');
CREATE TABLE tblEncCargosAbonos (FOL_DOC VARCHAR(20), BASE_RETIVA DECIMAL(13,4) NULL, IMP_RETIVA DECIMAL(13,4) NULL,
  BASE_RETISR DECIMAL(13,4) NULL, IMP_RETISR DECIMAL(13,4) NULL);
INSERT INTO tblEncCargosAbonos VALUES ('N1', NULL, NULL, NULL, NULL), ('N2', 1, 2, 3, 4);
CREATE TABLE tblEncDevolucion (FOLIO_DEV VARCHAR(20), PORC_RETIVA DECIMAL(13,4) NULL, IMP_RETIVA DECIMAL(13,4) NULL,
  PORC_RETISR DECIMAL(13,4) NULL, IMP_RETISR DECIMAL(13,4) NULL);
INSERT INTO tblEncDevolucion VALUES ('D1', NULL, NULL, NULL, NULL);
CREATE TABLE tblRenDevolucion (FOLIO_DEV VARCHAR(20), IMP_RETIVA DECIMAL(13,4) NULL, IMP_RETISR DECIMAL(13,4) NULL);
INSERT INTO tblRenDevolucion VALUES ('D1', NULL, 1);
CREATE TABLE tblFacturasRen (FOLIO_FAC VARCHAR(20), FE_OBJIMP SMALLINT NULL);
INSERT INTO tblFacturasRen VALUES ('A', NULL), ('A', 2);
CREATE TABLE tblServiciosElec (COD_SERV SMALLINT, XML_AVISOSSMTP VARCHAR(255) NULL);
INSERT INTO tblServiciosElec VALUES (1, NULL);
CREATE TABLE tblBitacora (ID INT PRIMARY KEY, CON_CEP VARCHAR(4), FILTRO_INI VARCHAR(50) NULL, FILTRO_FIN VARCHAR(50) NULL,
  MA_ORIGEN VARCHAR(20), MA_DESTINO VARCHAR(20), FOL_CON VARCHAR(20), FOL_GRL VARCHAR(20), TIP_OPE SMALLINT,
  MODULO SMALLINT);
INSERT INTO tblBitacora VALUES
  (1, 'JCTA', NULL, NULL, 'ALM1', 'ALM2', '', '', 1, 7),
  (2, 'JMES', 'propio', '', 'ALM3', 'ALM4', '', '', 1, 7),
  (3, 'BPC3', NULL, NULL, '', '', 'F10', 'G20', 1, 7),
  (4, 'CMCA', '', NULL, '', '', 'A\\1', 'B2', 1, 7),
  (5, 'ERCP', '', '', 'X', 'Y', 'Z', 'W', 1, 7),
  (6, 'CHQE', '', '', 'X', 'Y', 'Z', 'W', 2, 7),
  (7, 'ERCP', '', '', '', '', '', '', 2, 1);
CREATE TABLE tblFacturaElectronica (FOLIO INT PRIMARY KEY, FECHA_CANCELA VARCHAR(20) NULL);
INSERT INTO tblFacturaElectronica VALUES (1, NULL), (2, ''), (3, '2023-02-01T10:00:00');
CREATE TABLE tblCatUnidades (COD_UND VARCHAR(4) PRIMARY KEY, DES_UND VARCHAR(50));
INSERT INTO tblCatUnidades VALUES ('PAQ', 'Paquete'), ('PZA', 'Pieza');
)sql";

// Fixture for 9.7.1, 9.7.2 and 9.7.5. Its seed starts with an empty tblVersion and rows that
// exercise the fills, the narrowed USO_CFDI, and the moves in tblBitacora.
class ModVersion97x : public testing::Test {
protected:
    ModVersion97x() : db(kSemilla97x) { cn.Open(db.connectionString()); }

    // Runs the three migrations in order, each given 960 as its start. Each writes its own version
    // row (971, 972, then 975), so tblVersion ends at 975.
    void migra() {
        ActualizaCamposVersion971(cn, MotorBD::MySql, 960, 993, log.ruta());
        ActualizaCamposVersion972(cn, MotorBD::MySql, 960, 993, log.ruta());
        ActualizaCamposVersion97x(cn, MotorBD::MySql, 960, 993, log.ruta());
    }

    // Snapshot of every seeded table, each ordered by its first column.
    std::string datos() const {
        std::string todo;
        for (const char* tabla : {"tblFtpAgrupArt", "tblFacturasEnc", "tblEncCargosAbonos", "tblEncDevolucion",
                                  "tblRenDevolucion", "tblFacturasRen", "tblServiciosElec", "tblBitacora",
                                  "tblFacturaElectronica", "tblCatUnidades", "tblVersion"}) {
            todo += db.query(std::string("SELECT * FROM ") + tabla + " ORDER BY 1;");
        }
        return todo;
    }

    pruebas::RelojFijo reloj;
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion97x, FillsWidensMovesTheLogFiltersAndEndsAtVersion975) {
    // In tblBitacora, JCTA and JMES rows move MA_ORIGEN and MA_DESTINO into the filters, and BPC3
    // rows move FOL_CON and FOL_GRL, only where a filter is NULL or empty. Row 2 keeps 'propio'
    // but takes ALM4. The CMCA row joins both folios into FILTRO_INI, giving A\1B2. The moved
    // columns end empty. ERCP's TIP_OPE 1 becomes 3 and CHQE's MODULO 7 becomes 8; row 7 keeps
    // TIP_OPE 2.
    migra();
    EXPECT_EQ(db.query("SELECT * FROM tblFtpAgrupArt ORDER BY COD_AGR;"), "1\t1\t0.0000\n1\t2\t7.5000\n");
    // The seed's VARCHAR(3) NULL becomes varchar(4) NOT NULL.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFacturasEnc", "USO_CFDI"), "varchar(4) NO");
    // B's NULL USO_CFDI becomes empty, so the column can become NOT NULL. A's NULL FEC_CANC and
    // B's zero date both take 1800-01-01, and C keeps its date.
    EXPECT_EQ(db.query("SELECT * FROM tblFacturasEnc ORDER BY FOLIO_FAC;"),
              "A\tG03\t1800-01-01\nB\t\t1800-01-01\nC\tP01\t2023-02-01\n");
    EXPECT_EQ(db.query("SELECT * FROM tblEncCargosAbonos ORDER BY FOL_DOC;"),
              "N1\t0.0000\t0.0000\t0.0000\t0.0000\nN2\t1.0000\t2.0000\t3.0000\t4.0000\n");
    EXPECT_EQ(db.query("SELECT * FROM tblEncDevolucion;"), "D1\t0.0000\t0.0000\t0.0000\t0.0000\n");
    EXPECT_EQ(db.query("SELECT * FROM tblRenDevolucion;"), "D1\t0.0000\t1.0000\n");
    // The NULL FE_OBJIMP becomes 0, while 2 stays.
    EXPECT_EQ(db.query("SELECT FE_OBJIMP FROM tblFacturasRen ORDER BY FE_OBJIMP;"), "0\n2\n");
    EXPECT_EQ(db.query("SELECT * FROM tblServiciosElec;"), "1\t\n");
    // Older values move only where the filter is empty; the older columns are emptied all the same.
    EXPECT_EQ(db.query("SELECT * FROM tblBitacora ORDER BY ID;"),
              "1\tJCTA\tALM1\tALM2\t\t\t\t\t1\t7\n"
              "2\tJMES\tpropio\tALM4\t\t\t\t\t1\t7\n"
              "3\tBPC3\tF10\tG20\t\t\t\t\t1\t7\n"
              "4\tCMCA\tA\\1B2\t\t\t\t\t\t1\t7\n"
              "5\tERCP\t\t\tX\tY\tZ\tW\t3\t7\n"
              "6\tCHQE\t\t\tX\tY\tZ\tW\t2\t8\n"
              "7\tERCP\t\t\t\t\t\t\t2\t1\n");
    // NULL and empty FECHA_CANCELA both take 0001-01-01T00:00:00, and folio 3's set value stays.
    EXPECT_EQ(db.query("SELECT * FROM tblFacturaElectronica ORDER BY FOLIO;"),
              "1\t0001-01-01T00:00:00\n2\t0001-01-01T00:00:00\n3\t2023-02-01T10:00:00\n");
    // Only the PAQ unit is renamed; PZA keeps its text.
    EXPECT_EQ(db.query("SELECT * FROM tblCatUnidades ORDER BY COD_UND;"), "PAQ\tPAQUETE (RESERVADA)\nPZA\tPieza\n");
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "975\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // The whole chain runs again from 960 and must leave every table as the first pass did.
    const std::string antes = datos();
    migra();
    EXPECT_EQ(datos(), antes);
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion97x, AWidthThatWouldCutACodeIsLeftAndLoggedAndTheRestStillRuns) {
    // Widens the column to 10 and gives C a nine-character code, longer than the 4 that 9.7.2
    // narrows to.
    db.exec(
        "ALTER TABLE tblFacturasEnc MODIFY USO_CFDI VARCHAR(10) NULL; UPDATE tblFacturasEnc SET USO_CFDI='G03-LARGO' "
        "WHERE FOLIO_FAC='C';");
    // Only 9.7.2 runs.
    ActualizaCamposVersion972(cn, MotorBD::MySql, 960, 993, log.ruta());
    // C's code is intact, because the narrowing was not applied.
    EXPECT_EQ(db.query("SELECT USO_CFDI FROM tblFacturasEnc WHERE FOLIO_FAC='C';"), "G03-LARGO\n");
    // The log header is the function name followed by kErrCambioRecortaria. The remaining
    // statements still ran and the 972 row is written.
    EXPECT_THAT(pruebas::Encabezados(log), ElementsAre("Error en ActualizaCamposVersion972 :" +
                                                       std::to_string(migraciones::kErrCambioRecortaria)));
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "972\t0\n");
}

TEST_F(ModVersion97x, ANullFolioOfAMergedEntryCountsAsEmpty) {
    struct Caso {
        const char* folios;  // FOL_CON, FOL_GRL
        const char* filtro;  // FILTRO_INI afterwards
    };
    // The last case holds a quote and a backslash, escaped once for SQL and once for C++. A'1 and
    // B\2 are joined unaltered into A'1B\2.
    const Caso casos[] = {
        {"NULL, 'B2'", "B2\n"},
        {"'A1', NULL", "A1\n"},
        {"NULL, NULL", "\n"},
        {"'A''1', 'B\\\\2'", "A'1B\\2\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.folios);
        // Each case replaces the table with one CMCA row whose FILTRO_INI is empty and whose
        // FILTRO_FIN is NULL.
        db.exec(std::string("DELETE FROM tblBitacora; INSERT INTO tblBitacora VALUES (4, 'CMCA', '', NULL, '', '', ") +
                caso.folios + ", 1, 7);");
        // Only 9.7.5 runs, starting from 972.
        ActualizaCamposVersion97x(cn, MotorBD::MySql, 972, 993, log.ruta());
        // A NULL folio adds nothing to the join, and two NULLs leave FILTRO_INI empty rather than
        // NULL.
        EXPECT_EQ(db.query("SELECT FILTRO_INI FROM tblBitacora;"), caso.filtro);
        // Both folios end empty in every case.
        EXPECT_EQ(db.query("SELECT FOL_CON, FOL_GRL FROM tblBitacora;"), "\t\n");
    }
    EXPECT_TRUE(log.registros().empty());
}

// Same chain as ModVersion97x::migra, against the recording server. Unlike SentenciasPara, it does
// not check the log.
std::vector<std::string> Sentencias97x(MotorBD TipoBD) {
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ActualizaCamposVersion971(cn, TipoBD, 960, 993, log.ruta());
    ActualizaCamposVersion972(cn, TipoBD, 960, 993, log.ruta());
    ActualizaCamposVersion97x(cn, TipoBD, 960, 993, log.ruta());
    return servidor.statements();
}

TEST(ModVersion97xTextos, EachEngineGetsItsColumnChangeJoinOfFoliosAndEmptyDate) {
    pruebas::RelojFijo reloj;
    const std::vector<std::string> sqlServer = Sentencias97x(MotorBD::SqlServer);
    // 9.7.1 sends 4 statements (the POR_DES fill and the three version statements), 9.7.2 sends 16
    // and 9.7.5 sends 20. So 9.7.5 begins at index 20, and the last twelve start at 28.
    ASSERT_EQ(sqlServer.size(), 4u + 16u + 20u);
    EXPECT_THAT(std::vector<std::string>(sqlServer.begin(), sqlServer.begin() + 5),
                ElementsAre("UPDATE tblFtpAgrupArt SET POR_DES=0 WHERE POR_DES IS NULL;", "SELECT VER FROM tblVersion;",
                            "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (971,0);",
                            "DELETE FROM tblVersion WHERE VER<>971 OR VER IS NULL;",
                            "ALTER TABLE tblFacturasEnc ALTER COLUMN USO_CFDI VARCHAR(4) NOT NULL;"));
    // Index 16 falls among 9.7.2's sixteen statements.
    EXPECT_EQ(sqlServer[16], "UPDATE tblServiciosElec SET XML_AVISOSSMTP='' WHERE XML_AVISOSSMTP IS NULL;");
    // SQL Server joins the folios with + over COALESCE(CAST(...),''), so a NULL folio counts as
    // empty.
    EXPECT_THAT(std::vector<std::string>(sqlServer.begin() + 28, sqlServer.end()),
                ElementsAre("UPDATE tblBitacora SET FILTRO_INI = (COALESCE(CAST(FOL_CON AS VARCHAR),'') + "
                            "COALESCE(CAST(FOL_GRL AS VARCHAR),'')) WHERE (CON_CEP='CMCA') AND (FILTRO_INI='');",
                            "UPDATE tblBitacora SET FOL_CON ='' WHERE CON_CEP='CMCA';",
                            "UPDATE tblBitacora SET FOL_GRL ='' WHERE CON_CEP='CMCA';",
                            "UPDATE tblBitacora SET TIP_OPE=3 WHERE CON_CEP='ERCP' AND TIP_OPE=1;",
                            "UPDATE tblBitacora SET MODULO=8 WHERE CON_CEP='CHQE' AND MODULO=7;",
                            "UPDATE tblFacturaElectronica SET FECHA_CANCELA='0001-01-01T00:00:00' WHERE FECHA_CANCELA "
                            "IS NULL;",
                            "UPDATE tblFacturaElectronica SET FECHA_CANCELA='0001-01-01T00:00:00' WHERE "
                            "FECHA_CANCELA='';",
                            "UPDATE tblFacturasEnc SET FEC_CANC='18000101' WHERE FEC_CANC IS NULL;",
                            "UPDATE tblCatUnidades SET DES_UND='PAQUETE (RESERVADA)' WHERE COD_UND='PAQ';",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (975,0);", "DELETE FROM tblVersion WHERE VER<>975 OR VER IS NULL;"));

    const std::vector<std::string> access = Sentencias97x(MotorBD::Access);
    ASSERT_EQ(access.size(), sqlServer.size());
    // Access gets TEXT(4), with no NOT NULL clause.
    EXPECT_EQ(access[4], "ALTER TABLE tblFacturasEnc ALTER COLUMN USO_CFDI TEXT(4);");
    // Access joins with &, which treats Null as an empty string.
    EXPECT_EQ(access[28],
              "UPDATE tblBitacora SET FILTRO_INI = FOL_CON & FOL_GRL WHERE (CON_CEP='CMCA') AND "
              "(FILTRO_INI='');");
    // Index 35 is the FEC_CANC fill, the same position as in the SQL Server list. Access writes
    // the date between hash signs.
    EXPECT_EQ(access[35], "UPDATE tblFacturasEnc SET FEC_CANC=#1800/01/01# WHERE FEC_CANC IS NULL;");
}

}  // namespace
