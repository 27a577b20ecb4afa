// The record import: a Jet source (the suite's old Access databases) copied
// into MariaDB with its progress kept in "YQTMP.MDB", the literals it writes
// (as a recording destination receives them), the operator's answers to a
// failing row and the error file, and a MariaDB source listed through ODBC.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "database/clsBaseDatos.h"
#include "platform/jet/JetWriter.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Recordset.h"
#include "support/CatalogFixture.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

// Tests clsBaseDatos::ImportarRegistros, which copies each source table whose name begins exactly
// with "tbl" into the destination. It records each finished table in TablasOk of YQTMP.MDB in the
// program folder and skips tables already listed there. The Importacion fixture writes the Jet
// source and a fresh progress database before each test. Destinations are either a scratch
// MariaDB, whose rows are queried back, or a RecordingServer, whose DELETE and INSERT texts are
// compared. A ScriptedOperator answers failing rows, and YQError.log keeps what was retried or
// skipped. This small class lets the last test call ConvierteComillas through a fresh
// clsBaseDatos.
class clsBaseDatosTestAccess {
public:
    static std::string ConvierteComillas(std::string& texto, MotorBD motor) {
        return clsBaseDatos().ConvierteComillas(texto, motor);
    }
};

namespace {

using jetwriter::ColumnType;
using testing::ElementsAre;

// Destination used while a RecordingServer is in scope. The statements it receives still use the
// MySQL literal forms.
const char* const kDestinoSqlServer =
    "Provider=SQLOLEDB.1; Password=pw; Persist Security Info=True; User ID=sa; Initial Catalog=suite; "
    "Data Source=servidor\\instancia";
// Box title expected when a row fails outside tblFolios, even with the native error that tblFolios
// skips without asking.
constexpr long kErrorEnComando = -2147217900;

// Jet OLE DB string with the Admin user and an empty password. It is used both for the source file
// and for reading YQTMP.MDB back.
std::string CadenaJet(const std::filesystem::path& archivo) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + archivo.string() + ";User Id=Admin;Password=";
}

// The old database: customers with the values the literals convert, tables
// whose names do not begin exactly with "tbl", an empty table, the menus and
// the folios.
std::vector<jetwriter::Table> Origen() {
    // Row 2 of tblCatClientes leaves the dates and SALDO null and NOTAS empty. The tests expect
    // these as zero dates, 0 and an empty string on MariaDB, and as '' and 0 on the recording
    // destination.
    return {
        {"tblCatClientes",
         {{"COD_CLI", ColumnType::Long},
          {"NOM_CLI", ColumnType::Text, 50},
          {"FEC_ING", ColumnType::DateTime},
          {"HORA_REG", ColumnType::DateTime},
          {"hora_alta", ColumnType::DateTime},
          {"ACTIVO", ColumnType::YesNo},
          {"SALDO", ColumnType::Double},
          {"NOTAS", ColumnType::Memo}},
         {{"1", "O'Neil", "2024-07-23 14:05:00", "2024-07-23 14:05:00", "2024-07-23 14:05:00", "1", "10.5",
           "C:\\Datos"},
          {"2", "5\"", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt, ""}}},
        {"TBLProveedores", {{"COD_PROV", ColumnType::Long}}, {{"3"}}},
        {"CatClientes", {{"COD_CLI", ColumnType::Long}}, {{"4"}}},
        {"tblVacia", {{"CLAVE", ColumnType::Integer}}, {}},
        {"tblMenus", {{"ORDEN_MENU", ColumnType::Integer}}, {{"7"}}},
        {"tblFolios", {{"FOLIO", ColumnType::Long}}, {{"100"}, {"101"}}},
    };
}

class Importacion : public testing::Test {
protected:
    // Each test starts with the source written and an empty TablasOk, so every tbl table is due
    // for copying.
    Importacion() : programa("version 993\n") {
        jetwriter::writeDatabase(origen / "Origen.mdb", Origen());
        EscribeProgreso({});
    }

    // Rewrites YQTMP.MDB from scratch: TablasOk comes first, holding the names given, then any
    // extra tables. One test uses the extras to show that the import leaves them intact.
    void EscribeProgreso(const std::vector<std::string>& copiadas,
                         std::vector<jetwriter::Table> otras = {}) {
        jetwriter::Table tablasOk{"TablasOk", {{"NOM_TABLA", ColumnType::Text, 50}}, {}};
        for (const std::string& nombre : copiadas) tablasOk.rows.push_back({nombre});
        otras.insert(otras.begin(), tablasOk);
        jetwriter::writeDatabase(programa.folder() / "YQTMP.MDB", otras);
    }

    // Reads every NOM_TABLA in TablasOk, as text, through its own Jet connection.
    std::vector<std::string> Copiadas() const {
        platform::Connection cn;
        cn.Open(CadenaJet(programa.folder() / "YQTMP.MDB"));
        platform::Recordset rs;
        rs.Open("SELECT NOM_TABLA FROM TablasOk;", cn);
        std::vector<std::string> nombres;
        for (; !rs.EOF(); rs.MoveNext()) nombres.push_back(platform::CStr(rs.Fields("NOM_TABLA").Value()));
        return nombres;
    }

    // Reads the whole log in binary mode so the CRLF pairs survive the comparison. A missing or
    // empty file gives an empty string.
    std::string ArchivoErrores() const {
        std::ifstream archivo(programa.folder() / "YQError.log", std::ios::binary);
        std::stringstream texto;
        texto << archivo.rdbuf();
        return texto.str();
    }

    std::string CadenaOrigen() const { return CadenaJet(origen / "Origen.mdb"); }

    testsupport::CatalogFixture programa;
    testsupport::TempFolder origen;
    testsupport::ScriptedOperator operador;
    clsBaseDatos bd;
};

// Destination schema. tblCatClientes already holds row 99 and tblMenus row 1, to show which tables
// are emptied before copying. HORA_REG is TIME while hora_alta is DATE. The lowercase catclientes
// and tblproveedores are there for source tables the import must leave alone.
const char* const kDestinoMariaDB = R"(
    CREATE TABLE tblCatClientes (COD_CLI INT, NOM_CLI VARCHAR(50), FEC_ING DATE, HORA_REG TIME, hora_alta DATE,
                                 ACTIVO SMALLINT, SALDO DOUBLE, NOTAS TEXT);
    INSERT INTO tblCatClientes (COD_CLI, NOM_CLI) VALUES (99, 'fila anterior');
    CREATE TABLE tblVacia (CLAVE SMALLINT);
    INSERT INTO tblVacia VALUES (1);
    CREATE TABLE tblMenus (ORDEN_MENU SMALLINT);
    INSERT INTO tblMenus VALUES (1);
    CREATE TABLE tblFolios (FOLIO INT);
    CREATE TABLE catclientes (COD_CLI INT);
    CREATE TABLE tblproveedores (COD_PROV INT);
)";

// In the expected rows, the quote in O'Neil becomes ´ and the yes value 1 lands as -1. Row 99 is
// gone because the table is emptied first, while tblMenus keeps its old row 1 beside the copied 7.
TEST_F(Importacion, CopiesTheTblTablesIntoMariaDBAndListsEachAsCopied) {
    testsupport::ScratchDatabase destino(kDestinoMariaDB);
    bd.ImportarRegistros(CadenaOrigen(), destino.connectionString(), operador);
    EXPECT_FALSE(bd.HayError());

    EXPECT_EQ(destino.query("SELECT * FROM tblCatClientes ORDER BY COD_CLI;"),
              "1\tO´Neil\t2024-07-23\t14:05:00\t2024-07-23\t-1\t10.5\tC:\\Datos\n"
              "2\t5”\t0000-00-00\t00:00:00\t0000-00-00\t0\t0\t\n");
    EXPECT_EQ(destino.query("SELECT COUNT(*) FROM tblVacia;"), "0\n");
    // The menus are added to, never emptied.
    EXPECT_EQ(destino.query("SELECT ORDEN_MENU FROM tblMenus ORDER BY ORDEN_MENU;"), "1\n7\n");
    EXPECT_EQ(destino.query("SELECT FOLIO FROM tblFolios ORDER BY FOLIO;"), "100\n101\n");
    // Only names that begin with "tbl" exactly.
    EXPECT_EQ(destino.query("SELECT COUNT(*) FROM catclientes;"), "0\n");
    EXPECT_EQ(destino.query("SELECT COUNT(*) FROM tblproveedores;"), "0\n");
    EXPECT_THAT(Copiadas(), ElementsAre("tblCatClientes", "tblFolios", "tblMenus", "tblVacia"));
    EXPECT_TRUE(operador.boxes().empty());

    // A second call finds every table listed and touches none.
    destino.exec("INSERT INTO tblMenus VALUES (2);");
    // A fresh operator. With all four tables listed, the second import neither removes the new row
    // 2 from tblMenus nor copies tblCatClientes again.
    testsupport::ScriptedOperator segundo;
    bd.ImportarRegistros(CadenaOrigen(), destino.connectionString(), segundo);
    EXPECT_EQ(destino.query("SELECT ORDEN_MENU FROM tblMenus ORDER BY ORDEN_MENU;"), "1\n2\n7\n");
    EXPECT_EQ(destino.query("SELECT COUNT(*) FROM tblCatClientes;"), "2\n");
    // Still four names: a listed table is not added twice.
    EXPECT_EQ(Copiadas().size(), 4u);
}

// Each table's DELETE comes before its inserts, except tblMenus, which gets none. The empty
// tblVacia gets only its DELETE. The backslash in C:\Datos is doubled, and null dates become ''.
TEST_F(Importacion, WritesEveryValueAsAMySqlLiteral) {
    testsupport::RecordingServer destino;
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);
    EXPECT_THAT(
        destino.statements(),
        ElementsAre("DELETE FROM tblCatClientes",
                    "INSERT INTO tblCatClientes (COD_CLI,NOM_CLI,FEC_ING,HORA_REG,hora_alta,ACTIVO,SALDO,NOTAS) "
                    "VALUES (1,'O´Neil','2024-07-23','14:05:00','2024-07-23',-1,10.5,'C:\\\\Datos');",
                    "INSERT INTO tblCatClientes (COD_CLI,NOM_CLI,FEC_ING,HORA_REG,hora_alta,ACTIVO,SALDO,NOTAS) "
                    "VALUES (2,'5”','','','',0,0,'');",
                    "DELETE FROM tblFolios", "INSERT INTO tblFolios (FOLIO) VALUES (100);",
                    "INSERT INTO tblFolios (FOLIO) VALUES (101);", "INSERT INTO tblMenus (ORDEN_MENU) VALUES (7);",
                    "DELETE FROM tblVacia"));
}

// Progress shows the table name, then "<table> # de Registro:n" for each row. The five DoEvents
// calls match the five rows copied: 2 + 2 + 1.
TEST_F(Importacion, ShowsTheTableAndTheRowInWork) {
    testsupport::RecordingServer destino;
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);
    std::vector<std::string> textos = operador.progressTexts();
    EXPECT_THAT(std::vector<std::string>(textos.begin(), textos.begin() + 4),
                ElementsAre("tblCatClientes", "<tblCatClientes> # de Registro:1", "<tblCatClientes> # de Registro:2",
                            "tblFolios"));
    const auto& llamadas = operador.calls();
    EXPECT_EQ(std::count_if(llamadas.begin(), llamadas.end(),
                            [](const auto& c) { return c.kind == testsupport::ScriptedOperator::Call::DoEvents; }),
              5);
}

// tblCatClientes is already listed, so no statement names it, and the other three names are
// appended after it. The extra Notas table, with its date, memo, yes/no and byte columns, must
// survive the import unchanged.
TEST_F(Importacion, SkipsTheTablesTheProgressDatabaseListsAndKeepsItsOtherTables) {
    EscribeProgreso({"tblCatClientes"}, {{"Notas",
                                          {{"CUANDO", ColumnType::DateTime}, {"TEXTO", ColumnType::Memo},
                                           {"HECHO", ColumnType::YesNo}, {"VECES", ColumnType::Byte}},
                                          {{"2024-01-02 03:04:05", "Primera copia", "1", "2"}}}});
    testsupport::RecordingServer destino;
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);
    for (const std::string& sql : destino.statements()) EXPECT_THAT(sql, testing::Not(testing::HasSubstr("tblCatClientes")));
    EXPECT_THAT(Copiadas(), ElementsAre("tblCatClientes", "tblFolios", "tblMenus", "tblVacia"));

    platform::Connection cn;
    cn.Open(CadenaJet(programa.folder() / "YQTMP.MDB"));
    platform::Recordset notas;
    notas.Open("SELECT * FROM Notas;", cn);
    EXPECT_EQ(platform::CStr(notas.Fields("CUANDO").Value()), "2024-01-02 03:04:05");
    EXPECT_EQ(platform::CStr(notas.Fields("TEXTO").Value()), "Primera copia");
    EXPECT_TRUE(platform::CBool(notas.Fields("HECHO").Value()));
    EXPECT_EQ(platform::CInt(notas.Fields("VECES").Value()), 2);
}

// A failing folio row is logged as "Error Omitido" and skipped with no box. The next folio is
// still sent, HayError stays false and tblFolios is still listed.
TEST_F(Importacion, AFolioThatFailsIsSkippedWithoutAskingAndRecorded) {
    testsupport::RecordingServer destino;
    destino.fail("INSERT INTO tblFolios (FOLIO) VALUES (100);",
                 testsupport::sqlServerError("42S22", 207, "Invalid column name 'FOLIO'."));
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);
    EXPECT_FALSE(bd.HayError());
    EXPECT_TRUE(operador.boxes().empty());
    EXPECT_THAT(destino.statements(), testing::Contains("INSERT INTO tblFolios (FOLIO) VALUES (101);"));
    EXPECT_EQ(ArchivoErrores(),
              "\r\nError Omitido :\r\n[FreeTDS][SQL Server]Invalid column name 'FOLIO'.\r\nAGREGAR A\r\n"
              "TABLA : tblFolios\r\nCAMPOS :FOLIO\r\nVALORES :100\r\n");
    EXPECT_THAT(Copiadas(), testing::Contains("tblFolios"));
}

// Retry sends the same INSERT again, so it is counted twice, and logs "Error :" followed by
// "Reintentar". Ignore then logs the row as "Error Omitido", and the table still completes. The
// box text has a blank line before AGREGAR A and a space after "CAMPOS :" and "VALORES :"; the log
// entry has neither.
TEST_F(Importacion, RetryRepeatsTheInsertAndIgnoreGoesOnWithTheNextRow) {
    testsupport::RecordingServer destino;
    const std::string fila = "INSERT INTO tblMenus (ORDEN_MENU) VALUES (7);";
    destino.fail(fila, testsupport::sqlServerError("23000", 2627, "Violation of PRIMARY KEY constraint."));
    const std::string caja = "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint.\r\n\r\nAGREGAR A\r\n"
                             "TABLA : tblMenus\r\nCAMPOS : ORDEN_MENU\r\nVALORES : 7";
    operador.answerNextBox(platform::vbRetry, caja);
    operador.answerNextBox(platform::vbIgnore, caja);
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);

    EXPECT_FALSE(bd.HayError());
    EXPECT_EQ(std::count(destino.statements().begin(), destino.statements().end(), fila), 2);
    EXPECT_EQ(operador.boxes()[0].style, platform::vbCritical + platform::vbAbortRetryIgnore);
    // The expected title is the Number() of an error with the same SQLSTATE and a zero native
    // code.
    EXPECT_EQ(operador.boxes()[0].title, std::to_string(testsupport::sqlServerError("23000", 0, "").Number()));
    const std::string registro = "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint.\r\nAGREGAR A\r\n"
                                 "TABLA : tblMenus\r\nCAMPOS :ORDEN_MENU\r\nVALORES :7\r\n";
    EXPECT_EQ(ArchivoErrores(), "\r\nError :\r\n" + registro + "Reintentar\r\n" + "\r\nError Omitido :\r\n" + registro);
    EXPECT_THAT(Copiadas(), testing::Contains("tblMenus"));
}

// Native error 207 by itself does not make a row skippable. Outside tblFolios the operator is
// asked, and the title is kErrorEnComando.
TEST_F(Importacion, TheSameFailureElsewhereAsksEvenWithTheFoliosNumber) {
    testsupport::RecordingServer destino;
    destino.fail("INSERT INTO tblMenus (ORDEN_MENU) VALUES (7);",
                 testsupport::sqlServerError("42S22", 207, "Invalid column name 'ORDEN_MENU'."));
    operador.answerNextBox(platform::vbIgnore);
    bd.ImportarRegistros(CadenaOrigen(), kDestinoSqlServer, operador);
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].title, std::to_string(kErrorEnComando));
}

// A trigger rejects COD_CLI 2. After Abort, row 1 stays, HayError is set, tblFolios keeps its own
// row 5, nothing is listed and no log entry is written.
TEST_F(Importacion, AbortLeavesTheTableUnlistedAndTheRowsBeforeIt) {
    testsupport::ScratchDatabase destino(kDestinoMariaDB);
    destino.exec("INSERT INTO tblFolios VALUES (5);");
    destino.exec("DELIMITER //\nCREATE TRIGGER sin_comillas BEFORE INSERT ON tblCatClientes FOR EACH ROW "
                 "IF NEW.COD_CLI = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fila rechazada'; END IF//\n"
                 "DELIMITER ;\n");
    operador.answerNextBox(platform::vbAbort, "fila rechazada");
    bd.ImportarRegistros(CadenaOrigen(), destino.connectionString(), operador);

    EXPECT_TRUE(bd.HayError());
    EXPECT_EQ(destino.query("SELECT COD_CLI FROM tblCatClientes;"), "1\n");
    // Nothing after the aborted table was touched, and nothing was recorded.
    EXPECT_EQ(destino.query("SELECT FOLIO FROM tblFolios;"), "5\n");
    EXPECT_TRUE(Copiadas().empty());
    EXPECT_EQ(ArchivoErrores(), "");

    // The next call empties the table again and copies it from its first row.
    destino.exec("DROP TRIGGER sin_comillas;");
    testsupport::ScriptedOperator segundo;
    // tblCatClientes was never listed, so the rerun deletes row 1 and copies both rows.
    bd.ImportarRegistros(CadenaOrigen(), destino.connectionString(), segundo);
    EXPECT_FALSE(bd.HayError());
    EXPECT_EQ(destino.query("SELECT COD_CLI FROM tblCatClientes ORDER BY COD_CLI;"), "1\n2\n");
}

TEST_F(Importacion, WithoutTheProgressDatabaseNothingIsTouched) {
    std::filesystem::remove(programa.folder() / "YQTMP.MDB");
    testsupport::ScratchDatabase destino(kDestinoMariaDB);
    // errorNumber gives the number of the error the call raised. With YQTMP.MDB gone it is
    // nonzero, and row 99 shows the destination was not emptied.
    EXPECT_NE(testsupport::errorNumber(
                  [&] { bd.ImportarRegistros(CadenaOrigen(), destino.connectionString(), operador); }),
              0);
    EXPECT_EQ(destino.query("SELECT COD_CLI FROM tblCatClientes;"), "99\n");
}

// The table and the view tblVista both begin with tbl and are copied, while otra is not. TablasOk
// receives the names in lowercase. The DATETIME value lands in the DATE column as its date, and a
// table that exists only in the destination keeps its row.
TEST_F(Importacion, AMariaDBSourceIsListedThroughItsDriver) {
    testsupport::ScratchDatabase fuente(R"(
        CREATE TABLE tblUno (CLAVE INT, NOMBRE VARCHAR(20), ALTA DATETIME);
        INSERT INTO tblUno VALUES (1, 'Peña', '2024-07-23 14:05:00');
        CREATE TABLE otra (CLAVE INT);
        CREATE VIEW tblVista AS SELECT CLAVE FROM tblUno;
    )");
    testsupport::ScratchDatabase destino(R"(
        CREATE TABLE tblUno (CLAVE INT, NOMBRE VARCHAR(20), ALTA DATE);
        CREATE TABLE tblVista (CLAVE INT);
        CREATE TABLE tblSoloDestino (CLAVE INT);
        INSERT INTO tblSoloDestino VALUES (3);
    )");
    bd.ImportarRegistros(fuente.connectionString(), destino.connectionString(), operador);
    EXPECT_EQ(destino.query("SELECT * FROM tblUno;"), "1\tPeña\t2024-07-23\n");
    EXPECT_EQ(destino.query("SELECT * FROM tblVista;"), "1\n");
    // Only the source's own database is listed.
    EXPECT_EQ(destino.query("SELECT * FROM tblSoloDestino;"), "3\n");
    EXPECT_THAT(Copiadas(), ElementsAre("tbluno", "tblvista"));
}

// Both DATETIME columns keep their time, midnight included, and HORA_REG keeps its TIME. Nulls
// become zero values on MariaDB and '' on the recording destination, where the table name is
// lowercase.
TEST_F(Importacion, ADateTimeKeepsItsTimeWhateverItsName) {
    // Row 1: a time of day in both date-times; row 2: midnight; row 3: no value.
    const char* const kTabla = R"(
        CREATE TABLE tblCitas (CLAVE INT, ALTA DATETIME NULL, HORA_CITA DATETIME NULL, FEC DATE NULL, HORA_REG TIME NULL);
    )";
    testsupport::ScratchDatabase fuente(std::string(kTabla) + R"(
        INSERT INTO tblCitas VALUES (1, '2024-07-23 14:05:09', '2024-07-24 08:30:00', '2024-07-23', '14:05:09'),
          (2, '2024-07-23 00:00:00', '2024-07-24 00:00:00', '2024-07-23', '00:00:00'), (3, NULL, NULL, NULL, NULL);
    )");
    testsupport::ScratchDatabase destino(kTabla);
    bd.ImportarRegistros(fuente.connectionString(), destino.connectionString(), operador);
    EXPECT_EQ(destino.query("SELECT * FROM tblCitas ORDER BY CLAVE;"),
              "1\t2024-07-23 14:05:09\t2024-07-24 08:30:00\t2024-07-23\t14:05:09\n"
              "2\t2024-07-23 00:00:00\t2024-07-24 00:00:00\t2024-07-23\t00:00:00\n"
              "3\t0000-00-00 00:00:00\t0000-00-00 00:00:00\t0000-00-00\t00:00:00\n");

    // TablasOk is emptied again so the second import copies tblcitas once more, this time to the
    // recording destination.
    EscribeProgreso({});
    testsupport::RecordingServer grabador;
    bd.ImportarRegistros(fuente.connectionString(), kDestinoSqlServer, operador);
    EXPECT_THAT(grabador.statements(),
                ElementsAre("DELETE FROM tblcitas",
                            "INSERT INTO tblcitas (CLAVE,ALTA,HORA_CITA,FEC,HORA_REG) VALUES "
                            "(1,'2024-07-23 14:05:09','2024-07-24 08:30:00','2024-07-23','14:05:09');",
                            "INSERT INTO tblcitas (CLAVE,ALTA,HORA_CITA,FEC,HORA_REG) VALUES "
                            "(2,'2024-07-23 00:00:00','2024-07-24 00:00:00','2024-07-23','00:00:00');",
                            "INSERT INTO tblcitas (CLAVE,ALTA,HORA_CITA,FEC,HORA_REG) VALUES (3,'','','','');"));
}

// ConvierteComillas changes its argument in place and returns the same text. On MySql, ' becomes
// ´, " becomes ” and each backslash is doubled; on Access the backslash stays single.
TEST(ConvierteComillas, ReplacesQuotesAndDoublesBackslashesInPlace) {
    struct Caso {
        const char* texto;
        MotorBD motor;
        const char* esperado;
    };
    const Caso casos[] = {
        {"O'Neil", MotorBD::MySql, "O´Neil"},
        {"5\"", MotorBD::MySql, "5”"},
        {"C:\\Datos", MotorBD::MySql, "C:\\\\Datos"},
        {"C:\\Datos", MotorBD::Access, "C:\\Datos"},
        {"'a\"b'\"", MotorBD::MySql, "´a”b´”"},
        {"sin comillas", MotorBD::MySql, "sin comillas"},
    };
    for (const Caso& caso : casos) {
        std::string texto = caso.texto;
        EXPECT_EQ(clsBaseDatosTestAccess::ConvierteComillas(texto, caso.motor), caso.esperado) << caso.texto;
        EXPECT_EQ(texto, caso.esperado);
    }
}

}  // namespace
