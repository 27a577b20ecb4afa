// Migration 9.6 on MariaDB and as the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion96.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The 9.6 columns as the suite's programs left them: nullable, with NULLs and
// MySQL zero dates among set values.
const char* const kSemilla = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
INSERT INTO tblVersion VALUES (952, 0), (951, 0);
CREATE TABLE tblAdicionalCapas (NUM_CAPA INT PRIMARY KEY, NUM_LOT VARCHAR(30) NULL, FEC_CAD DATE NULL,
  NUM_PEDIM VARCHAR(30) NULL, FEC_PEDIM DATETIME NULL);
INSERT INTO tblAdicionalCapas VALUES (1, NULL, '0000-00-00', NULL, NULL),
  (2, 'L-7', '2025-01-31', '21 47 3807 1000123', '2023-06-30 12:00:00');
CREATE TABLE tblRenAlmacen (FOL_MOV VARCHAR(20), NUM_REN SMALLINT, NUM_PEDIM VARCHAR(30) NULL, FEC_PEDIM DATETIME NULL,
  PRIMARY KEY (FOL_MOV, NUM_REN));
INSERT INTO tblRenAlmacen VALUES ('E1', 1, NULL, '0000-00-00 00:00:00'), ('E1', 2, 'Pedimento ñ', NULL);
CREATE TABLE tblCamiones (COD_CAM VARCHAR(10) PRIMARY KEY, MODELO SMALLINT NULL, TIPO_PERMSCT VARCHAR(10) NULL,
  PERMISO_SCT VARCHAR(50) NULL, CONFIG_SAT VARCHAR(10) NULL, RFC_PROP VARCHAR(13) NULL, NOM_PROP VARCHAR(120) NULL,
  RESIDENCIA VARCHAR(10) NULL, CALLE VARCHAR(100) NULL, NUM_EXT VARCHAR(10) NULL, NUM_INT VARCHAR(10) NULL,
  CP VARCHAR(10) NULL, COLONIA VARCHAR(50) NULL, LOCALIDAD VARCHAR(50) NULL, MUNICIPIO VARCHAR(50) NULL,
  ESTADO VARCHAR(50) NULL, ASEGURADORA VARCHAR(100) NULL, POLIZA VARCHAR(50) NULL);
INSERT INTO tblCamiones (COD_CAM, MODELO, NOM_PROP) VALUES ('T1', NULL, NULL), ('T2', 2019, 'Transportes Peña');
CREATE TABLE tblEmpresa (COD_EMPRESA SMALLINT PRIMARY KEY, CVE_ORIGDES VARCHAR(20) NULL, GPS_COORD VARCHAR(50) NULL);
INSERT INTO tblEmpresa VALUES (1, NULL, '20.97,-89.62');
CREATE TABLE tblCatClientes (COD_CLI VARCHAR(10) PRIMARY KEY, CVE_ORIGDES VARCHAR(20) NULL, GPS_COORD VARCHAR(50) NULL);
INSERT INTO tblCatClientes VALUES ('C1', NULL, NULL), ('C2', 'OR123', '');
CREATE TABLE tblCatProveedor (COD_PROV VARCHAR(10) PRIMARY KEY, CVE_ORIGDES VARCHAR(20) NULL,
  GPS_COORD VARCHAR(50) NULL);
INSERT INTO tblCatProveedor VALUES ('P1', NULL, NULL);
CREATE TABLE tblGralAlmacen (FOL_MOV VARCHAR(20) PRIMARY KEY, TIP_CAM SMALLINT NULL);
INSERT INTO tblGralAlmacen VALUES ('E1', 0), ('E2', 2), ('E3', NULL);
)sql";

// Runs migration 9.6 on a scratch MariaDB database built from kSemilla, and through a recording
// server that captures the SQL text sent for SQL Server and Access. The fixture connects to a
// fresh copy of the seed in its constructor, so every test starts from the same rows. migra()
// always starts from version 952 with 993 as the target on the MySql engine, and writes failures
// to the fixture's Bitacora. datos() joins every seeded table into one snapshot for
// before-and-after comparisons. The fixed clock supplies the 10:20:30 time seen in the expected
// fill dates.
class ModVersion96 : public testing::Test {
protected:
    // Opening in the body works because members are built in declaration order: db, declared
    // before cn, already holds the seed, and reloj, declared first, is in place before any run.
    ModVersion96() : db(kSemilla) { cn.Open(db.connectionString()); }

    void migra() { ModificarEstructura96(cn, MotorBD::MySql, 952, 993, log.ruta()); }

    // Each query gives tab-separated, newline-ended rows, so the joined string changes if any row
    // of any table changes. Tables with several rows are ordered by key so the snapshot does not
    // depend on storage order.
    std::string datos() const {
        return db.query("SELECT * FROM tblAdicionalCapas ORDER BY NUM_CAPA;") +
               db.query("SELECT * FROM tblRenAlmacen ORDER BY NUM_REN;") +
               db.query("SELECT * FROM tblCamiones ORDER BY COD_CAM;") + db.query("SELECT * FROM tblEmpresa;") +
               db.query("SELECT * FROM tblCatClientes ORDER BY COD_CLI;") + db.query("SELECT * FROM tblCatProveedor;") +
               db.query("SELECT * FROM tblGralAlmacen ORDER BY FOL_MOV;") + db.query("SELECT * FROM tblVersion;");
    }

    pruebas::RelojFijo reloj;
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion96, GivesTheNewColumnsTheirEmptyValuesAndWritesVersion960) {
    // In row 1 FEC_CAD is a DATE column, so the fill 1800-01-01 10:20:30 is stored as 1800-01-01;
    // FEC_PEDIM is DATETIME and keeps the time.
    migra();
    // NULL and zero dates take 1800-01-01 with the clock time; set values stay.
    EXPECT_EQ(db.query("SELECT * FROM tblAdicionalCapas ORDER BY NUM_CAPA;"),
              "1\t\t1800-01-01\t\t1800-01-01 10:20:30\n"
              "2\tL-7\t2025-01-31\t21 47 3807 1000123\t2023-06-30 12:00:00\n");
    EXPECT_EQ(db.query("SELECT * FROM tblRenAlmacen ORDER BY NUM_REN;"),
              "E1\t1\t\t1800-01-01 10:20:30\nE1\t2\tPedimento ñ\t1800-01-01 10:20:30\n");
    // T1's NULL MODELO becomes 0 and each of its NULL texts becomes empty; T2 keeps 2019 and its
    // owner name.
    EXPECT_EQ(db.query("SELECT * FROM tblCamiones ORDER BY COD_CAM;"),
              "T1\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
              "T2\t2019\t\t\t\t\tTransportes Peña\t\t\t\t\t\t\t\t\t\t\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblEmpresa;"), "1\t\t20.97,-89.62\n");
    // Only NULLs are replaced: C2's already empty GPS_COORD stays empty and its set key stays.
    EXPECT_EQ(db.query("SELECT * FROM tblCatClientes ORDER BY COD_CLI;"), "C1\t\t\nC2\tOR123\t\n");
    EXPECT_EQ(db.query("SELECT * FROM tblCatProveedor;"), "P1\t\t\n");
    // Only 0 becomes 1: NULL and other numbers stay.
    EXPECT_EQ(db.query("SELECT * FROM tblGralAlmacen ORDER BY FOL_MOV;"), "E1\t1\nE2\t2\nE3\tNULL\n");
    // Both seeded rows, 952 and 951, are gone: a single 960 row is left, with CXC_CENTRAL written
    // as 0.
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "960\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion96, ASecondRunChangesNothing) {
    migra();
    // The second run also starts from 952, so every statement runs again and must find nothing
    // left to change.
    const std::string antes = datos();
    migra();
    EXPECT_EQ(datos(), antes);
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion96, AMissingTableFailsStatementByStatementAndTheVersionIsStillWritten) {
    // tblCamiones is the target of 17 statements: MODELO plus its sixteen text columns.
    db.exec("DROP TABLE tblCamiones;");
    migra();
    // Each statement on the missing table is logged with the missing-table number instead of
    // stopping the run, which gives 17 entries.
    EXPECT_EQ(log.numeros(), std::vector<long>(17, pruebas::kSinTabla));
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ModificarEstructura96 :");
    // Statements after the failing ones still run: E1's TIP_CAM of 0 became 1.
    EXPECT_EQ(db.query("SELECT * FROM tblGralAlmacen WHERE FOL_MOV='E1';"), "E1\t1\n");
    EXPECT_EQ(db.query("SELECT * FROM tblVersion;"), "960\t0\n");
}

// Returns every SQL text the migration sends, in order. The recording server is declared first, so
// it is in place when cn opens and still holds the statements when they are returned. The same
// connection string serves both engines, and the dialect follows TipoBD.
std::vector<std::string> SentenciasPara(MotorBD TipoBD) {
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura96(cn, TipoBD, 952, 993, log.ruta());
    EXPECT_TRUE(log.registros().empty());
    return servidor.statements();
}

TEST(ModVersion96Textos, OtherEnginesGetTheirDateLiteralAndNoZeroDateComparison) {
    pruebas::RelojFijo reloj;
    // Built in the order the migration sends: seven fixed fills, tblCamiones' sixteen text
    // columns, two fills for each address table, then TIP_CAM and the version rows.
    std::vector<std::string> esperadas = {
        "UPDATE tblAdicionalCapas SET NUM_LOT='' WHERE NUM_LOT IS NULL;",
        "UPDATE tblAdicionalCapas SET FEC_CAD='18000101 10:20:30' WHERE FEC_CAD IS NULL;",
        "UPDATE tblAdicionalCapas SET NUM_PEDIM='' WHERE NUM_PEDIM IS NULL;",
        "UPDATE tblAdicionalCapas SET FEC_PEDIM='18000101 10:20:30' WHERE FEC_PEDIM IS NULL;",
        "UPDATE tblRenAlmacen SET NUM_PEDIM='' WHERE NUM_PEDIM IS NULL;",
        "UPDATE tblRenAlmacen SET FEC_PEDIM='18000101 10:20:30' WHERE FEC_PEDIM IS NULL;",
        "UPDATE tblCamiones SET MODELO=0 WHERE MODELO IS NULL;",
    };
    for (const char* columna :
         {"TIPO_PERMSCT", "PERMISO_SCT", "CONFIG_SAT", "RFC_PROP", "NOM_PROP", "RESIDENCIA", "CALLE", "NUM_EXT",
          "NUM_INT", "CP", "COLONIA", "LOCALIDAD", "MUNICIPIO", "ESTADO", "ASEGURADORA", "POLIZA"}) {
        esperadas.push_back(std::string("UPDATE tblCamiones SET ") + columna + "='' WHERE " + columna + " IS NULL;");
    }
    for (const char* tabla : {"tblEmpresa", "tblCatClientes", "tblCatProveedor"}) {
        esperadas.push_back(std::string("UPDATE ") + tabla + " SET CVE_ORIGDES='' WHERE CVE_ORIGDES IS NULL;");
        esperadas.push_back(std::string("UPDATE ") + tabla + " SET GPS_COORD='' WHERE GPS_COORD IS NULL;");
    }
    // Unlike on MySql, no statement compares with the zero date. The version is read, inserted,
    // and then every other row is deleted, NULL included.
    esperadas.insert(esperadas.end(),
                     {"UPDATE tblGralAlmacen SET TIP_CAM=1 WHERE TIP_CAM=0;", "SELECT VER FROM tblVersion;",
                      "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (960,0);",
                      "DELETE FROM tblVersion WHERE VER<>960 OR VER IS NULL;"});
    // SQL Server gets the fill date as the quoted text '18000101 10:20:30'.
    EXPECT_EQ(SentenciasPara(MotorBD::SqlServer), esperadas);

    const std::vector<std::string> access = SentenciasPara(MotorBD::Access);
    // Access gets as many statements as SQL Server. Only the date form is checked, at index 1,
    // which is the FEC_CAD fill.
    EXPECT_EQ(access.size(), esperadas.size());
    EXPECT_EQ(access[1], "UPDATE tblAdicionalCapas SET FEC_CAD=#1800/01/01 10:20:30# WHERE FEC_CAD IS NULL;");
}

}  // namespace
