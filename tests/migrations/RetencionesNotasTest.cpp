// The withholding recalculation of invoiced notes and the reserved
// general-public invoice article, on MariaDB and as SQL Server receives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion97.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using testing::ElementsAre;

// Taxes 1 and 4 are IVA not integrated; 3 IVA integrated; 2 IEPS; 6 IVA with a NULL flag.
// Notes, with what the recalculation must give their 'NCAR' charge:
//   N1 the worked example: one line 100 x (3 - 1), IVA 48: IVA base 32, 3.4133; ISR base 200, 20.
//   N2 its charge already carries a withholding: untouched.
//   N3 two charge rows, one all zero: both written. Lines with both taxes passing,
//      a full return, a return above the quantity, taxes that do not pass.
//   N4 in two invoices: written twice, the values of the second remain.
//   N5 no lines: zeros. Its invoice has only an ISR percentage.
//   N6 an invoice without withholding: not selected.
//   O'7 a quote in the folio: still reached.
const char* const kSemilla = R"sql(
CREATE TABLE tblImpuestos (COD_IMP SMALLINT PRIMARY KEY, TIPO_IMP SMALLINT NULL, INTEGRA_IMP SMALLINT NULL);
INSERT INTO tblImpuestos VALUES (0, 0, 0), (1, 1, 0), (2, 2, 0), (3, 1, 1), (4, 1, 0), (6, 1, NULL);
CREATE TABLE tblFacturasEnc (FOLIO_FAC VARCHAR(20) PRIMARY KEY, PORC_RETIVA DECIMAL(13,4), PORC_RETISR DECIMAL(13,4));
INSERT INTO tblFacturasEnc VALUES ('F1', 10.6667, 10), ('F2', 4, 0), ('F3', 0, 1.25), ('F4', 16, 10), ('F5', 0, 0);
CREATE TABLE tblNotasPorFactura (FOLIO_FACT VARCHAR(20), FOLIO_NV VARCHAR(20), PRIMARY KEY (FOLIO_FACT, FOLIO_NV));
INSERT INTO tblNotasPorFactura VALUES ('F1', 'N1'), ('F1', 'N2'), ('F2', 'N3'), ('F2', 'N4'), ('F4', 'N4'),
  ('F3', 'N5'), ('F5', 'N6'), ('F1', 'O''7');
CREATE TABLE tblEncCargosAbonos (ID INT PRIMARY KEY, FOL_DOC VARCHAR(20), CON_GRL VARCHAR(4), COD_CON VARCHAR(4),
  BASE_RETIVA DECIMAL(13,4), IMP_RETIVA DECIMAL(13,4), BASE_RETISR DECIMAL(13,4), IMP_RETISR DECIMAL(13,4));
INSERT INTO tblEncCargosAbonos VALUES
  (1, 'N1', 'CCLI', 'NCAR', 0, 0, 0, 0), (2, 'N1', 'CCLI', 'PAGO', 0, 0, 0, 0),
  (3, 'N2', 'CCLI', 'NCAR', 0, 1, 0, 0),
  (4, 'N3', 'CCLI', 'NCAR', 0, 0, 0, 0), (5, 'N3', 'CCLI', 'NCAR', 9, 9, 9, 9),
  (6, 'N4', 'CCLI', 'NCAR', 0, 0, 0, 0), (7, 'N5', 'CCLI', 'NCAR', 0, 0, 0, 0),
  (8, 'N6', 'CCLI', 'NCAR', 0, 0, 0, 0), (9, 'O''7', 'CCLI', 'NCAR', 0, 0, 0, 0);
CREATE TABLE tblRenVentas (REF_DOC VARCHAR(20), NUM_REN SMALLINT, PCIO_VEN DECIMAL(13,4), CAN_ART DECIMAL(13,4),
  CAN_DEV DECIMAL(13,4), COD1_IMP SMALLINT, COD2_IMP SMALLINT, IMP1_REG DECIMAL(13,4), IMP2_REG DECIMAL(13,4),
  PRIMARY KEY (REF_DOC, NUM_REN));
INSERT INTO tblRenVentas VALUES
  ('N1', 1, 100, 3, 1, 1, 0, 48, 0),
  ('N2', 1, 100, 1, 0, 1, 0, 16, 0),
  ('N3', 1, 50, 2, 0, 1, 4, 16, 8), ('N3', 2, 30, 1, 1, 1, 0, 4.8, 0), ('N3', 3, 10, 1, 2, 1, 0, 1.6, 0),
  ('N3', 4, 20, 1, 0, 3, 2, 3.2, 1), ('N3', 5, 5, 1, 0, 9, 6, 0.8, 0.8),
  ('N4', 1, 200, 1, 0, 1, 0, 32, 0),
  ('O''7', 1, 10, 1, 0, 1, 0, 1.6, 0);
)sql";

class RetencionesNotas : public testing::Test {
protected:
    RetencionesNotas() : db(kSemilla) { cn.Open(db.connectionString()); }

    void calcula() { CalcularRetencionesNotas(cn, MotorBD::MySql, log.ruta()); }

    std::string cargo(int id) const {
        return db.query("SELECT BASE_RETIVA, IMP_RETIVA, BASE_RETISR, IMP_RETISR FROM tblEncCargosAbonos WHERE ID=" +
                        std::to_string(id) + ";");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    pruebas::Bitacora log;
};

TEST_F(RetencionesNotas, FillsTheChargesOfTheNotesFromTheirLines) {
    calcula();
    EXPECT_EQ(cargo(1), "32.0000\t3.4133\t200.0000\t20.0000\n");
    EXPECT_EQ(cargo(2), "0.0000\t0.0000\t0.0000\t0.0000\n");  // not the note's 'NCAR' charge
    EXPECT_EQ(cargo(3), "0.0000\t1.0000\t0.0000\t0.0000\n");
    // N3: IVA base 16 + 8 (both taxes pass) + 0 (returned in full) - 1.6 (returned above the
    // quantity) = 22.4; ISR base 100 + 0 - 10 + 20 + 5 = 115; F2 withholds 4% IVA and no ISR.
    EXPECT_EQ(cargo(4), "22.4000\t0.8960\t115.0000\t0.0000\n");
    EXPECT_EQ(cargo(5), "22.4000\t0.8960\t115.0000\t0.0000\n");
    // N4 belongs to F2 and F4: F4's row is added last and its values remain.
    EXPECT_EQ(cargo(6), "32.0000\t5.1200\t200.0000\t20.0000\n");
    EXPECT_EQ(cargo(7), "0.0000\t0.0000\t0.0000\t0.0000\n");
    EXPECT_EQ(cargo(8), "0.0000\t0.0000\t0.0000\t0.0000\n");
    EXPECT_EQ(cargo(9), "1.6000\t0.1707\t10.0000\t1.0000\n");
}

TEST_F(RetencionesNotas, NotesAreChosenBeforeAnyChargeIsWritten) {
    // The charge of N4 is written for F2 first; it is still recalculated for F4.
    calcula();
    EXPECT_EQ(cargo(6), "32.0000\t5.1200\t200.0000\t20.0000\n");
    // A second call finds every charge filled and changes nothing.
    db.exec("UPDATE tblRenVentas SET PCIO_VEN=999;");
    calcula();
    EXPECT_EQ(cargo(1), "32.0000\t3.4133\t200.0000\t20.0000\n");
}

TEST_F(RetencionesNotas, ALineWithoutQuantityWhoseTaxPassesAddsNothingAndIsLogged) {
    db.exec("UPDATE tblRenVentas SET CAN_ART=0, CAN_DEV=0 WHERE REF_DOC='N3' AND NUM_REN=1;");
    calcula();
    // N3 without its first line: IVA base -1.6 (the line returned above its quantity), ISR base
    // 0 - 10 + 20 + 5 = 15; the notes after it are still reached.
    EXPECT_EQ(cargo(4), "-1.6000\t-0.0640\t15.0000\t0.0000\n");
    EXPECT_EQ(cargo(6), "32.0000\t5.1200\t200.0000\t20.0000\n");
    EXPECT_EQ(cargo(9), "1.6000\t0.1707\t10.0000\t1.0000\n");
    const auto registros = log.registros();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en CalcularRetencionesNotas :");
    EXPECT_EQ(registros[0].numero, 11);
    EXPECT_EQ(registros[0].descripcion, "Nota 'N3', renglón 1: Division by zero; no entra en las retenciones");
}

TEST_F(RetencionesNotas, ADatabaseFailureStillEndsTheRecalculation) {
    db.exec("DROP TABLE tblImpuestos;");
    EXPECT_THROW(calcula(), platform::Error);
    EXPECT_EQ(cargo(1), "0.0000\t0.0000\t0.0000\t0.0000\n");
    EXPECT_TRUE(log.registros().empty());
}

// Worked by hand, each note on an invoice of its own (percentages IVA / ISR):
//   E1 (0 / 10): 12.3457 x 2.5 = 30.86425, an exact half: ISR base 30.8642; 10% of it 3.08642: 3.0864.
//   E2 (0 / 50): 0.0003 x 0.5 = 0.00015: ISR base 0.0002; 50% of it 0.0001.
//   E3 (0 / 10): ISR base 2.0005; 10% of it 0.20005, an exact half: 0.2000.
//   E4 (16 / 0): two lines 1 x (3 - 1), tax 1 of 1: each adds 1 / 3 x 2 = 0.6666..., the base
//      rounded after each: 0.6667, then 1.3334; 16% of it 0.213344: 0.2133. ISR base 4.
//   E5 (10 / 10): a line of quantity 0 whose tax passes adds nothing; then 10 x 1, tax 1.6:
//      IVA base 1.6, 0.16; ISR base 10, 1.
//   E6 (10 / 10): NULL returned quantity, NULL amount of a passing tax, NULL second tax code:
//      the three lines add nothing; the fourth 20 x (2 - 0.5), tax 3.2: IVA base 3.2 / 2 x 1.5 = 2.4,
//      0.24; ISR base 30, 3.
//   E7 (10 / 10): after them, 100 x 1, tax 16: 16, 1.6, 100, 10.
// A double sum would give 30.8643, 0.0001 and 0.2001 in E1 to E3.
const char* const kNotasCalculadas = R"sql(
DELETE FROM tblFacturasEnc; DELETE FROM tblNotasPorFactura; DELETE FROM tblEncCargosAbonos; DELETE FROM tblRenVentas;
INSERT INTO tblFacturasEnc VALUES ('G1', 0, 10), ('G2', 0, 50), ('G3', 0, 10), ('G4', 16, 0), ('G5', 10, 10),
  ('G6', 10, 10), ('G7', 10, 10);
INSERT INTO tblNotasPorFactura VALUES ('G1', 'E1'), ('G2', 'E2'), ('G3', 'E3'), ('G4', 'E4'), ('G5', 'E5'),
  ('G6', 'E6'), ('G7', 'E7');
INSERT INTO tblEncCargosAbonos VALUES (1, 'E1', 'CCLI', 'NCAR', 0, 0, 0, 0), (2, 'E2', 'CCLI', 'NCAR', 0, 0, 0, 0),
  (3, 'E3', 'CCLI', 'NCAR', 0, 0, 0, 0), (4, 'E4', 'CCLI', 'NCAR', 0, 0, 0, 0), (5, 'E5', 'CCLI', 'NCAR', 0, 0, 0, 0),
  (6, 'E6', 'CCLI', 'NCAR', 0, 0, 0, 0), (7, 'E7', 'CCLI', 'NCAR', 0, 0, 0, 0);
INSERT INTO tblRenVentas VALUES
  ('E1', 1, 12.3457, 2.5, 0, 0, 0, 0, 0),
  ('E2', 1, 0.0003, 0.5, 0, 0, 0, 0, 0),
  ('E3', 1, 2.0005, 1, 0, 0, 0, 0, 0),
  ('E4', 1, 1, 3, 1, 1, 0, 1, 0), ('E4', 2, 1, 3, 1, 1, 0, 1, 0),
  ('E5', 1, 7, 0, 0, 1, 0, 5, 0), ('E5', 2, 10, 1, 0, 1, 0, 1.6, 0),
  ('E6', 1, 5, 1, NULL, 1, 0, 0.8, 0), ('E6', 2, 5, 1, 0, 1, 0, NULL, 0), ('E6', 3, 5, 1, 0, 2, NULL, 0.8, 0),
  ('E6', 4, 20, 2, 0.5, 1, 0, 3.2, 0),
  ('E7', 1, 100, 1, 0, 1, 0, 16, 0);
)sql";

TEST_F(RetencionesNotas, TheBasesAndAmountsAreExactDecimalsRoundedHalfToEven) {
    db.exec(kNotasCalculadas);
    calcula();
    const char* const esperados[] = {
        "0.0000\t0.0000\t30.8642\t3.0864\n", "0.0000\t0.0000\t0.0002\t0.0001\n",
        "0.0000\t0.0000\t2.0005\t0.2000\n",  "1.3334\t0.2133\t4.0000\t0.0000\n",
        "1.6000\t0.1600\t10.0000\t1.0000\n", "2.4000\t0.2400\t30.0000\t3.0000\n",
        "16.0000\t1.6000\t100.0000\t10.0000\n",
    };
    for (int id = 1; id <= 7; ++id) EXPECT_EQ(cargo(id), esperados[id - 1]) << "E" << id;
    // One record per line left out, naming its note and line.
    std::vector<std::string> registros;
    for (const auto& registro : log.registros()) {
        registros.push_back(std::to_string(registro.numero) + " " + registro.descripcion);
    }
    EXPECT_THAT(registros, ElementsAre("11 Nota 'E5', renglón 1: Division by zero; no entra en las retenciones",
                                       "94 Nota 'E6', renglón 1: Invalid use of Null; no entra en las retenciones",
                                       "94 Nota 'E6', renglón 2: Invalid use of Null; no entra en las retenciones",
                                       "94 Nota 'E6', renglón 3: Invalid use of Null; no entra en las retenciones"));
}

TEST(EsIVANoIntegrado, OnlyANonIntegratedIvaTaxPasses) {
    testsupport::ScratchDatabase db(kSemilla);
    platform::Connection cn;
    cn.Open(db.connectionString());
    const std::pair<short, bool> casos[] = {{1, true},  {4, true},  {0, false}, {2, false},
                                            {3, false}, {6, false}, {9, false}};
    for (const auto& [codigo, esperado] : casos) EXPECT_EQ(EsIVANoIntegrado(cn, codigo), esperado) << codigo;
}

TEST(RetencionesNotasTextos, TheChargeIsWrittenInPlainDecimals) {
    testsupport::RecordingServer servidor;
    servidor.answer([](const std::string& sql) { return sql.find("FROM tblNotasPorFactura") != std::string::npos; },
                    testsupport::table({"FOLIO_NV", "PORC_RETIVA", "PORC_RETISR"},
                                       {{std::string("N1"), platform::Decimal{"10.6667"}, platform::Decimal{"10"}}}));
    servidor.answer([](const std::string& sql) { return sql.find("SELECT BASE_RETIVA") == 0; },
                    testsupport::table({"BASE_RETIVA"}, {{platform::Decimal{"0"}}}));
    servidor.answer(
        "SELECT * FROM tblRenVentas WHERE REF_DOC='N1';",
        testsupport::table({"PCIO_VEN", "CAN_ART", "CAN_DEV", "COD1_IMP", "COD2_IMP", "IMP1_REG", "IMP2_REG"},
                           {{platform::Decimal{"100"}, platform::Decimal{"3"}, platform::Decimal{"1"}, std::int16_t{1},
                             std::int16_t{0}, platform::Decimal{"48"}, platform::Decimal{"0"}}}));
    servidor.answer("SELECT TIPO_IMP,INTEGRA_IMP FROM tblImpuestos WHERE COD_IMP=1;",
                    testsupport::table({"TIPO_IMP", "INTEGRA_IMP"}, {{std::int16_t{1}, std::int16_t{0}}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    pruebas::Bitacora log;
    CalcularRetencionesNotas(cn, MotorBD::SqlServer, log.ruta());
    EXPECT_THAT(servidor.statements(),
                ElementsAre("SELECT tblNotasPorFactura.FOLIO_NV,PORC_RETIVA,PORC_RETISR FROM tblNotasPorFactura INNER "
                            "JOIN tblFacturasEnc ON tblNotasPorFactura.FOLIO_FACT=tblFacturasEnc.FOLIO_FAC WHERE "
                            "PORC_RETIVA>0 OR PORC_RETISR>0;",
                            "SELECT BASE_RETIVA FROM tblEncCargosAbonos WHERE (FOL_DOC='N1' AND CON_GRL='CCLI' AND "
                            "COD_CON='NCAR') AND (BASE_RETIVA=0 AND IMP_RETIVA=0 AND BASE_RETISR=0 AND IMP_RETISR=0);",
                            "SELECT * FROM tblRenVentas WHERE REF_DOC='N1';",
                            "SELECT TIPO_IMP,INTEGRA_IMP FROM tblImpuestos WHERE COD_IMP=1;",
                            "SELECT TIPO_IMP,INTEGRA_IMP FROM tblImpuestos WHERE COD_IMP=0;",
                            "UPDATE tblEncCargosAbonos SET BASE_RETIVA=32, IMP_RETIVA=3.4133, BASE_RETISR=200, "
                            "IMP_RETISR=20 WHERE FOL_DOC='N1' AND CON_GRL='CCLI' AND COD_CON='NCAR';"));
}

// ---- the general-public invoice article ----

const char* const kSemillaArticulo = R"sql(
CREATE TABLE tblCatArticulos (COD1_ART VARCHAR(20) PRIMARY KEY, DES1_ART VARCHAR(100), DES2_ART VARCHAR(100),
  COD_MON SMALLINT, PTO_MAR DECIMAL(13,4), COD_IMP SMALLINT, IMP2_ART SMALLINT, EXI_ACT DECIMAL(13,4),
  ARCHIVO VARCHAR(255), ART_PAQ SMALLINT, FEC_UCO DATE, FEC_VEN DATE, FEC_ING DATE, FEC_UCP DATE, COD_TIPO SMALLINT,
  ES_SERVICIO SMALLINT, COD_AIM SMALLINT, REST_PTOS SMALLINT, COD_EMPRESA SMALLINT, VTA_SOLOBASE SMALLINT,
  ART_CAD SMALLINT, UND_CFDI SMALLINT, EQV_IMP1 DECIMAL(13,4), EQV_IMP2 DECIMAL(13,4), CVE_CFDI VARCHAR(8),
  ES_ANTIBIOTICO SMALLINT, FEC_CAMBIO DATETIME, IMGBIT_ART LONGBLOB);
CREATE TABLE tblGpoArticulos (COD1_ART VARCHAR(20) PRIMARY KEY, COD_GPO SMALLINT, COD_AGR SMALLINT);
CREATE TABLE tblAgrupacionArt (COD_GPO SMALLINT PRIMARY KEY);
CREATE TABLE tblCatAgrupacionArt (COD_GPO SMALLINT, COD_AGR SMALLINT, PRIMARY KEY (COD_GPO, COD_AGR));
CREATE TABLE tblUndCosPreArt (COD_UND VARCHAR(4), COD1_ART VARCHAR(20), EQV_UND DECIMAL(13,4), PRE_UND DECIMAL(13,4),
  PRE_IVA DECIMAL(13,4), CVE_OFR VARCHAR(20), COS_PRO DECIMAL(13,4), COS_REP DECIMAL(13,4), COS_UCO DECIMAL(13,4),
  IMPTO_IMP DECIMAL(13,4), COD_BARRAS VARCHAR(20), PCIO_PUNTOS DECIMAL(13,4), PRE_MAX DECIMAL(13,4),
  PRIMARY KEY (COD1_ART, COD_UND));
)sql";

TEST(ArticuloVentaGlobal, AddsTheArticleItsGroupAndItsUnitOnceEach) {
    pruebas::RelojFijo reloj;
    testsupport::ScratchDatabase db(kSemillaArticulo);
    db.exec("INSERT INTO tblAgrupacionArt VALUES (3), (5); INSERT INTO tblCatAgrupacionArt VALUES (3, 4), (3, 2);");
    platform::Connection cn;
    cn.Open(db.connectionString());
    AgregarArticuloVentaGlobal(cn, MotorBD::MySql, 993);
    AgregarArticuloVentaGlobal(cn, MotorBD::MySql, 993);
    EXPECT_EQ(db.query("SELECT * FROM tblCatArticulos;"),
              "YQ_CFDI_PUBLICOG_SAT\tVENTA GLOBAL\tVENTA GLOBAL\t1\t0.0000\t0\t0\t0.0000\t\t0\t2024-03-15\t2024-03-15\t"
              "2024-03-15\t2024-03-15\t0\t0\t0\t0\t1\t0\t0\t1\t0.0000\t0.0000\t01010101\t0\t1800-01-01 10:20:30\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblGpoArticulos;"), "YQ_CFDI_PUBLICOG_SAT\t3\t2\n");
    EXPECT_EQ(
        db.query("SELECT * FROM tblUndCosPreArt;"),
        "ACT\tYQ_CFDI_PUBLICOG_SAT\t1.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\n");
}

TEST(ArticuloVentaGlobal, TheLowestGroupAndGroupingDecideTheGroupRow) {
    struct Caso {
        const char* grupos;
        const char* agrupaciones;
        const char* fila;
    };
    const Caso casos[] = {
        {"", "", "1\t0\n"},                   // no group
        {"(0), (4)", "(0, 7)", "1\t0\n"},     // lowest group 0: no grouping looked up
        {"(3)", "", "3\t1\n"},                // a group without groupings
        {"(3)", "(3, 0), (3, 6)", "3\t1\n"},  // lowest grouping 0
        {"(3), (8)", "(3, 6), (8, 1)", "3\t6\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.grupos) + " / " + caso.agrupaciones);
        testsupport::ScratchDatabase db(kSemillaArticulo);
        if (*caso.grupos) db.exec(std::string("INSERT INTO tblAgrupacionArt VALUES ") + caso.grupos + ";");
        if (*caso.agrupaciones)
            db.exec(std::string("INSERT INTO tblCatAgrupacionArt VALUES ") + caso.agrupaciones + ";");
        // The article exists: only the missing rows are added.
        db.exec("INSERT INTO tblCatArticulos (COD1_ART, DES1_ART) VALUES ('YQ_CFDI_PUBLICOG_SAT', 'propia');");
        platform::Connection cn;
        cn.Open(db.connectionString());
        AgregarArticuloVentaGlobal(cn, MotorBD::MySql, 993);
        EXPECT_EQ(db.query("SELECT COD_GPO, COD_AGR FROM tblGpoArticulos;"), caso.fila);
        EXPECT_EQ(db.query("SELECT DES1_ART FROM tblCatArticulos;"), "propia\n");
        EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblUndCosPreArt;"), "1\n");
    }
}

TEST(ArticuloVentaGlobal, AFailureRisesAndTheRowsBeforeItStay) {
    testsupport::ScratchDatabase db(kSemillaArticulo);
    db.exec("DROP TABLE tblUndCosPreArt;");
    platform::Connection cn;
    cn.Open(db.connectionString());
    EXPECT_THROW(AgregarArticuloVentaGlobal(cn, MotorBD::MySql, 993), platform::Error);
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCatArticulos;"), "1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblGpoArticulos;"), "YQ_CFDI_PUBLICOG_SAT\t1\t0\n");
}

TEST(ArticuloVentaGlobalTextos, SqlServerDatesAndTheStatementsAsTheyEnd) {
    pruebas::RelojFijo reloj;
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    AgregarArticuloVentaGlobal(cn, MotorBD::SqlServer, 993);
    EXPECT_THAT(
        servidor.statements(),
        ElementsAre(
            "SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='YQ_CFDI_PUBLICOG_SAT';",
            "INSERT INTO tblCatArticulos (COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,EXI_ACT,ARCHIVO,"
            "ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,REST_PTOS,COD_EMPRESA,VTA_SOLOBASE,"
            "ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2,CVE_CFDI,ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) VALUES "
            "('YQ_CFDI_PUBLICOG_SAT','VENTA GLOBAL','VENTA GLOBAL',1,0,0,0,0,'',0,'20240315','20240315','20240315',"
            "'20240315',0,0,0,0,1,0,0,1,0,0,'01010101',0,'18000101 10:20:30','');",
            "SELECT COD1_ART FROM tblGpoArticulos WHERE COD1_ART='YQ_CFDI_PUBLICOG_SAT';",
            "SELECT COD_GPO FROM tblAgrupacionArt ORDER BY COD_GPO;",
            "INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('YQ_CFDI_PUBLICOG_SAT',1,0) ",
            "SELECT COD1_ART FROM tblUndCosPreArt WHERE COD1_ART='YQ_CFDI_PUBLICOG_SAT';",
            "INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,COS_UCO,"
            "IMPTO_IMP,COD_BARRAS,PCIO_PUNTOS,PRE_MAX) VALUES ('ACT','YQ_CFDI_PUBLICOG_SAT',1,0,0,'',0,0,0,0,'',0,0)"));
}

}  // namespace
