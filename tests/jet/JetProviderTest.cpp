// The Jet catalog provider over a small catalog written with the Jet writer:
// every catalog query the updater sends, Jet's comparison rules, and the
// errors for files and statements it cannot serve.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/jet/JetWriter.h"
#include "platform/Error.h"
#include "platform/jet/JetProvider.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using jetwriter::ColumnType;
using platform::Variant;

using testsupport::TempFolder;

// Stored order is deliberately not key order: answers without ORDER BY must keep it.
std::vector<jetwriter::Table> catalogTables() {
    // Several rows exist only to exercise a rule. tblTablas row 9 has a Null BD and row 5 a name
    // with blanks around it. tblCamposTabla is stored 12, 10, 11, so ORDER BY NUMERO must sort.
    // Index 101 has Null flags and lists field 12 before 11. tblDefaultCampos repeats REGISTRO
    // values and has one empty Valor. tblVersion has no rows.
    return {
        {"tblTablas",
         {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 50}, {"BD", ColumnType::Byte}},
         {{"1", "tblEmpresa", "0"},
          {"2", "tblAC_Usuarios", "11"},
          {"3", "tblObsoleta", "5"},
          {"4", "tblDp_Config", "12"},
          {"5", " tblArticulos ", "0"},
          {"6", "tblConsultorios", "10"},
          {"7", "tblacaja", "0"},
          {"8", "tblAC_Cajas", "0"},
          {"9", "tblSinBD", std::nullopt},
          {"10", "tblZonas", "0"}}},
        {"tblCamposTabla",
         {{"NUMERO", ColumnType::Long},
          {"TABLA", ColumnType::Integer},
          {"NOMBRE", ColumnType::Text, 50},
          {"TIPO", ColumnType::Integer},
          {"VALOR", ColumnType::Integer}},
         {{"12", "1", "RFC", "9", "13"},
          {"10", "1", "COD_EMPRESA", "0", "0"},
          {"11", "1", " NOM_EMP ", "9", "120"},
          {"20", "2", "Id_Usuario", "13", "0"}}},
        {"tblIndices",
         {{"NUMERO", ColumnType::Long},
          {"TABLA", ColumnType::Integer},
          {"NOMBRE", ColumnType::Text, 50},
          {"PRINCIPAL", ColumnType::YesNo},
          {"UNICA", ColumnType::YesNo}},
         {{"102", "1", "IX_RFC", "0", "1"},
          {"100", "1", "PRIMARY", "1", "1"},
          {"101", "1", "IX_Nombre ", std::nullopt, std::nullopt},
          {"200", "2", "PRIMARY", "1", "1"}}},
        {"tblCamposIndice",
         {{"INDICE", ColumnType::Long}, {"CAMPO", ColumnType::Long}},
         {{"100", "10"}, {"101", "12"}, {"101", "11"}, {"102", "12"}, {"200", "20"}}},
        {"tblDefaultCampos",
         {{"CAMPO", ColumnType::Long}, {"REGISTRO", ColumnType::Text, 10}, {"Valor", ColumnType::Text, 255}},
         {{"10", "2", "2"},
          {"11", "2", "SUCURSAL"},
          {"10", "1", "1"},
          {"11", "1", "GENERAL"},
          {"12", "1", ""},
          {"20", "1", "7"}}},
        {"tblVersion", {{"VER", ColumnType::Text, 10}}, {}},
    };
}

// Turns one value into the text the expectations use: NULL for Null, True or False for booleans,
// text in single quotes so an empty text shows as '' and never as NULL, the small integer types by
// std::to_string, and anything else, such as doubles and dates, through platform::CStr.
std::string render(const Variant& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, platform::Null>) {
                return "NULL";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "'" + v + "'";
            } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                                 std::is_same_v<T, std::int32_t>) {
                return std::to_string(v);
            } else {
                return platform::CStr(Variant(v));
            }
        },
        value);
}

// Gives one line per row with values joined by '|', as in "10|1|'COD_EMPRESA'|0|0". A result with
// no rows gives an empty vector.
std::vector<std::string> renderRows(const platform::ResultSet& result) {
    std::vector<std::string> rows;
    for (const auto& row : result.rows) {
        std::string line;
        for (const Variant& value : row) {
            if (!line.empty()) line += '|';
            line += render(value);
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> columnNames(const platform::ResultSet& result) {
    std::vector<std::string> names;
    for (const auto& column : result.columns) names.push_back(column.name);
    return names;
}

// The catalog is written once for the whole suite into one temporary folder, and tests open
// providers on that single file.
class JetProviderTest : public testing::Test {
protected:
    // The folder must exist before writing, since catalogPath reads folder_.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        jetwriter::writeDatabase(catalogPath(), catalogTables());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path catalogPath() { return folder_->path() / "EstBDs.mdb"; }
    static fs::path folder() { return folder_->path(); }

    // Each call opens a new provider on the suite's file, so tests share only the file, not an
    // open catalog.
    static std::unique_ptr<platform::ConnectionBackend> openCatalog() {
        return platform::jet::openJetProvider(catalogPath().string());
    }

private:
    static TempFolder* folder_;
};

TempFolder* JetProviderTest::folder_ = nullptr;

// One catalog query and its expected rows as renderRows gives them. An empty list means the query
// must return no rows.
struct QueryCase {
    const char* sql;
    std::vector<std::string> rows;
};

TEST_F(JetProviderTest, AnswersTheCatalogQueriesOfTheUpdater) {
    // Trace of the first case: BD values 5, 12, 11 and 10 drop rows 3, 4, 2 and 6, and row 9's
    // Null BD drops it too, leaving rows 1, 5, 7, 8 and 10. ' tblArticulos ' sorts first on its
    // leading blank, and 'tblAC_Cajas' comes before 'tblacaja' because at the sixth character '_'
    // meets 'a'.
    const std::vector<QueryCase> cases = {
        // Tables of the main database: no BD 5, 10, 11 or 12 and no Null BD; names ordered
        // ignoring case, "_" before letters, blanks kept as stored.
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE BD NOT IN(5,10,11,12) ORDER BY NOMBRE;",
         {"5|' tblArticulos '", "8|'tblAC_Cajas'", "7|'tblacaja'", "1|'tblEmpresa'", "10|'tblZonas'"}},
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE  BD = 11 ORDER BY NOMBRE;", {"2|'tblAC_Usuarios'"}},
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE  BD = 12 ORDER BY NOMBRE;", {"4|'tblDp_Config'"}},
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE  BD = 10 ORDER BY NOMBRE;", {"6|'tblConsultorios'"}},
        {"SELECT * FROM tblCamposTabla WHERE TABLA=1 ORDER BY NUMERO;",
         {"10|1|'COD_EMPRESA'|0|0", "11|1|' NOM_EMP '|9|120", "12|1|'RFC'|9|13"}},
        {"SELECT NOMBRE,TIPO,VALOR FROM tblCamposTabla WHERE TABLA=1 ORDER BY NUMERO;",
         {"'COD_EMPRESA'|0|0", "' NOM_EMP '|9|120", "'RFC'|9|13"}},
        // Indices in stored order; an empty PRINCIPAL/UNICA reads as No.
        {"SELECT * FROM tblIndices WHERE TABLA=1;",
         {"102|1|'IX_RFC'|False|True", "100|1|'PRIMARY'|True|True", "101|1|'IX_Nombre '|False|False"}},
        // The columns of an index in stored order, not in key order.
        {"SELECT CAMPO FROM tblCamposIndice WHERE INDICE=101;", {"12", "11"}},
        {"SELECT NOMBRE FROM tblCamposTabla WHERE NUMERO=11;", {"' NOM_EMP '"}},
        {"SELECT TABLA FROM tblIndices WHERE TABLA=1 AND NOMBRE='ix_rfc';", {"1"}},
        {"SELECT TABLA FROM tblIndices WHERE TABLA=2 AND NOMBRE='IX_RFC';", {}},
        {"SELECT TABLA FROM tblIndices WHERE TABLA=1 AND NOMBRE='NUM_MOV';", {}},
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE NUMERO=5;", {"5|' tblArticulos '"}},
        {"SELECT NUMERO,NOMBRE FROM tblTablas WHERE NUMERO=99;", {}},
        // Default records: one per REGISTRO, duplicates gone, sorted as Jet sorts to find them.
        {"SELECT DISTINCT REGISTRO FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = "
         "tblCamposTabla.Tabla) INNER JOIN tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo "
         "WHERE tblTablas.Numero=1;",
         {"'1'", "'2'"}},
        {"SELECT DISTINCT REGISTRO FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = "
         "tblCamposTabla.Tabla) INNER JOIN tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo "
         "WHERE tblTablas.Numero=3;",
         {}},
        {"SELECT VER FROM tblVersion;", {}},
        // Names of tables and columns in any letter case.
        {"select nombre from TBLTABLAS where numero = 7", {"'tblacaja'"}},
    };
    // The lookups show text comparison ignoring case ('ix_rfc' finds IX_RFC) and trailing blanks
    // in stored names kept. In the DISTINCT join for table 1, fields 10, 11 and 12 have default
    // rows with REGISTRO 2, 2, 1, 1, 1, which give just '1' and '2'.
    auto catalog = openCatalog();
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // All cases run on one open catalog, so an earlier query must leave nothing behind that
        // changes a later answer. Rows are compared in order.
        EXPECT_EQ(renderRows(catalog->query(c.sql)), c.rows);
    }
}

// Jet names a column after its table when another joined table has a column of
// that name in any letter case: VALOR and Valor both become qualified.
TEST_F(JetProviderTest, JoinedDefaultRecordRowsNameSharedColumnsAfterTheirTable) {
    auto catalog = openCatalog();
    // The rows come out for fields 12, 10, 11, the stored order of tblCamposTabla, even though the
    // matching tblDefaultCampos rows are stored 10, 11, 12.
    platform::ResultSet result = catalog->query(
        "SELECT * FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = tblCamposTabla.Tabla) INNER JOIN "
        "tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo WHERE tblTablas.Numero=1 AND "
        "REGISTRO='1';");
    // NUMERO and NOMBRE exist in two joined tables, and VALOR matches Valor ignoring case, so
    // those are qualified. BD, TABLA, TIPO, CAMPO and REGISTRO occur once and keep their bare
    // names.
    EXPECT_THAT(columnNames(result),
                testing::ElementsAre("tblTablas.NUMERO", "tblTablas.NOMBRE", "BD", "tblCamposTabla.NUMERO", "TABLA",
                                     "tblCamposTabla.NOMBRE", "TIPO", "tblCamposTabla.VALOR", "CAMPO", "REGISTRO",
                                     "tblDefaultCampos.Valor"));
    // The empty Valor stays an empty text, distinct from Null.
    EXPECT_THAT(renderRows(result), testing::ElementsAre("1|'tblEmpresa'|0|12|1|'RFC'|9|13|12|'1'|''",
                                                         "1|'tblEmpresa'|0|10|1|'COD_EMPRESA'|0|0|10|'1'|'1'",
                                                         "1|'tblEmpresa'|0|11|1|' NOM_EMP '|9|120|11|'1'|'GENERAL'"));
}

TEST_F(JetProviderTest, ReportsColumnTypesAsTheJetProviderDid) {
    auto catalog = openCatalog();
    platform::ResultSet result = catalog->query("SELECT * FROM tblIndices WHERE NUMERO=100");
    ASSERT_EQ(result.columns.size(), 5u);
    // Long reads as adInteger holding std::int32_t, Integer as adSmallInt holding std::int16_t, a
    // 50-character Text as adVarWChar with that defined size, and Yes/No as adBoolean holding
    // bool.
    EXPECT_EQ(result.columns[0].type, platform::adInteger);
    EXPECT_EQ(result.columns[1].type, platform::adSmallInt);
    EXPECT_EQ(result.columns[2].type, platform::adVarWChar);
    EXPECT_EQ(result.columns[2].definedSize, 50);
    EXPECT_EQ(result.columns[3].type, platform::adBoolean);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(result.rows[0][0]));
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(result.rows[0][1]));
    EXPECT_TRUE(std::holds_alternative<bool>(result.rows[0][3]));
}

TEST(JetProviderValues, ReadsEveryColumnTypeWithNullDistinctFromEmpty) {
    TempFolder folder;
    fs::path file = folder.path() / "tipos.mdb";
    // Row 1 holds each type's edge values (255 for the unsigned Byte, -32768 for Integer, a leap
    // day), row 2 holds zeros and empty texts, and row 3 holds Null in every column.
    jetwriter::writeDatabase(
        file,
        {{"tblTipos",
          {{"ID", ColumnType::Long},
           {"B", ColumnType::Byte},
           {"I", ColumnType::Integer},
           {"D", ColumnType::Double},
           {"T", ColumnType::Text, 20},
           {"M", ColumnType::Memo},
           {"S", ColumnType::YesNo},
           {"F", ColumnType::DateTime}},
          {{"1", "255", "-32768", "-0.25", "Ñandú", "memo", "1", "2024-02-29 13:45:30"},
           {"2", "0", "0", "0", "", "", "0", "1800-01-01"},
           {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}}});
    auto database = platform::jet::openJetProvider(file.string());
    platform::ResultSet result = database->query("SELECT * FROM tblTipos");

    std::vector<int> types;
    for (const auto& column : result.columns) types.push_back(column.type);
    // Memo is reported as adLongVarWChar, set apart from the fixed-size Text column's adVarWChar.
    EXPECT_THAT(types, testing::ElementsAre(platform::adInteger, platform::adUnsignedTinyInt, platform::adSmallInt,
                                            platform::adDouble, platform::adVarWChar, platform::adLongVarWChar,
                                            platform::adBoolean, platform::adDate));
    EXPECT_THAT(renderRows(result), testing::ElementsAre("1|255|-32768|-0.25|'Ñandú'|'memo'|True|2024-02-29 13:45:30",
                                                         "2|0|0|0|''|''|False|1800-01-01",
                                                         // Yes/No has no Null in Jet: an empty one is No.
                                                         "3|NULL|NULL|NULL|NULL|NULL|False|NULL"));
    // Text comparison ignores case beyond ASCII too.
    EXPECT_THAT(renderRows(database->query("SELECT ID FROM tblTipos WHERE T='ÑANDÚ'")), testing::ElementsAre("1"));
}

// Past libmdb's default of 16 KiB for a value's text.
TEST(JetProviderValues, ReadsALongMemoWhole) {
    // The text starts with a non-ASCII character and grows past 40000 bytes, so reading it whole
    // means reading well beyond 16 KiB. The comparison is against the exact string written.
    std::string memo = "ñ";
    while (memo.size() < 40000) memo += "Línea de texto " + std::to_string(memo.size()) + "\n";
    TempFolder folder;
    fs::path file = folder.path() / "memo.mdb";
    jetwriter::writeDatabase(file, {{"tblMemo", {{"M", ColumnType::Memo}}, {{memo}}}});
    platform::ResultSet result = platform::jet::openJetProvider(file.string())->query("SELECT M FROM tblMemo");
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(result.rows[0][0]), memo);
}

TEST_F(JetProviderTest, ReadsABackslashInTheDataSourceAsASeparator) {
    // The folder path gets a backslash before the file name. Opening it and finding row 2 shows
    // that the backslash was read as a path separator.
    std::string dataSource = folder().string() + "\\EstBDs.mdb";
    auto catalog = platform::jet::openJetProvider(dataSource);
    EXPECT_EQ(catalog->query("SELECT NOMBRE FROM tblTablas WHERE NUMERO=2").rows.size(), 1u);
}

struct StatementErrorCase {
    const char* sql;
    long number;
    const char* descriptionPart;
};

TEST_F(JetProviderTest, RefusesStatementsItCannotAnswerWithClearErrors) {
    // Each case gives the error number and a piece of the description. They cover an unknown
    // table, an unknown field, text compared to a number both ways, and an unqualified name that
    // two joined tables share. They also cover forms outside the supported ones (COUNT, OR, an
    // unclosed quote, SHOW) and a DELETE on the read-only file.
    const std::vector<StatementErrorCase> cases = {
        {"SELECT * FROM tblNoExiste;", -2147217865, "cannot find the input table or query 'tblNoExiste'"},
        {"SELECT NOMBRES FROM tblTablas", -2147217904, "Unknown field name 'NOMBRES'"},
        {"SELECT * FROM tblTablas WHERE NOMBRE=1", -2147217913, "Data type mismatch in criteria expression"},
        {"SELECT * FROM tblTablas WHERE NUMERO='1'", -2147217913, "Data type mismatch in criteria expression"},
        {"SELECT NOMBRE FROM tblTablas INNER JOIN tblCamposTabla ON tblTablas.NUMERO = tblCamposTabla.TABLA",
         -2147467259, "The specified field 'NOMBRE' could refer to more than one table"},
        {"SELECT COUNT(*) FROM tblTablas", -2147217900, "'SELECT COUNT(*) FROM tblTablas'"},
        {"SELECT * FROM tblTablas WHERE BD = 1 OR BD = 2", -2147217900, "found 'OR'"},
        {"SELECT * FROM tblTablas WHERE NOMBRE='abc", -2147217900, "closing quote"},
        {"SHOW TABLES;", -2147217900, "'SHOW TABLES;'"},
        {"DELETE FROM tblTablas;", -2147467259, "read-only. Statement: 'DELETE FROM tblTablas;'"},
    };
    auto catalog = openCatalog();
    for (const StatementErrorCase& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            catalog->query(c.sql);
            // Reached only when the statement answered, which must count as a failure rather than
            // pass silently.
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.Number(), c.number);
            EXPECT_THAT(error.Description(), testing::HasSubstr(c.descriptionPart));
        }
    }
}

TEST_F(JetProviderTest, RefusesEveryChangeAndQueriesAfterClosing) {
    auto catalog = openCatalog();
    try {
        // Changes through execute meet the same read-only refusal as a DELETE sent to query, with
        // the statement quoted in full.
        catalog->execute("UPDATE tblTablas SET BD=0;");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Description(),
                  "Cannot update. Database or object is read-only. Statement: 'UPDATE tblTablas SET BD=0;'.");
    }
    // After close, the same catalog refuses any query with a different error number.
    catalog->close();
    try {
        catalog->query("SELECT VER FROM tblVersion;");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), -2146824584);
    }
}

TEST_F(JetProviderTest, ACatalogWithoutATableFailsOnlyTheQueriesOnIt) {
    std::vector<jetwriter::Table> tables = catalogTables();
    // Index 2 is tblIndices in catalogTables' order. The file still opens and tblTablas still
    // answers, so a missing table fails only the queries that name it.
    tables.erase(tables.begin() + 2);  // tblIndices
    TempFolder other;
    fs::path file = other.path() / "EstBDs.mdb";
    jetwriter::writeDatabase(file, tables);
    auto catalog = platform::jet::openJetProvider(file.string());
    EXPECT_EQ(catalog->query("SELECT NOMBRE FROM tblTablas WHERE NUMERO=1").rows.size(), 1u);
    EXPECT_THROW(catalog->query("SELECT * FROM tblIndices WHERE TABLA=1;"), platform::Error);
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Every open failure must carry the same error number. The function returns the description so
// tests compare the whole message, or "opened" when the open succeeded, which then shows up in the
// mismatch.
std::string openError(const std::string& dataSource) {
    try {
        platform::jet::openJetProvider(dataSource);
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), -2147467259);
        return error.Description();
    }
    return "opened";
}

TEST(JetProviderFiles, NamesTheFileItCannotUse) {
    TempFolder folder;
    const fs::path missing = folder.path() / "EstBDs.mdb";
    EXPECT_EQ(openError(missing.string()), "Could not find file '" + missing.string() + "'.");
    // A folder given as the data source is reported like a missing file.
    EXPECT_EQ(openError(folder.path().string()), "Could not find file '" + folder.path().string() + "'.");

    const fs::path text = folder.path() / "texto.mdb";
    writeBytes(text, "Esto no es una base de datos de Jet.\n");
    EXPECT_EQ(openError(text.string()), "Unrecognized database format '" + text.string() + "'.");

    const fs::path empty = folder.path() / "vacio.mdb";
    writeBytes(empty, "");
    // An empty file is an unrecognized format, not a missing one.
    EXPECT_EQ(openError(empty.string()), "Unrecognized database format '" + empty.string() + "'.");

    // A Jet header page and nothing after it.
    const fs::path cut = folder.path() / "cortado.mdb";
    jetwriter::writeDatabase(cut, catalogTables());
    // Cut to 4096 bytes, the file keeps only its first page.
    fs::resize_file(cut, 4096);
    EXPECT_EQ(openError(cut.string()), "Unrecognized database format '" + cut.string() + "'.");
}

// libmdb dies of a segmentation fault on this one; the provider must not.
TEST(JetProviderFiles, AFileThatCrashesTheParserIsAnUnrecognizedFormat) {
    TempFolder folder;
    const fs::path file = folder.path() / "EstBDs.mdb";
    jetwriter::writeDatabase(file, catalogTables());
    {
        // The row of the system catalog's used-pages map: byte 55 of its definition, page 2.
        std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
        // Page 2 starts at 2 * 4096, and setting this one byte to 0xff is the only damage done.
        bytes.seekp(2 * 4096 + 55);
        bytes.put('\xff');
    }
    // The crash must surface as the same unrecognized-format error used for other bad files.
    EXPECT_EQ(openError(file.string()), "Unrecognized database format '" + file.string() + "'.");
}

}  // namespace

namespace {

TEST(JetProviderFiles, ACatalogWrittenAgainIsReadAgainAndAnOpenConnectionKeepsWhatItRead) {
    TempFolder folder;
    const fs::path path = folder.path() / "EstBDs.mdb";
    auto writeVersion = [&](const std::string& version) {
        jetwriter::writeDatabase(path, {{"tblVersion", {{"VER", ColumnType::Text, 10}}, {{version}}}});
    };
    auto versionOf = [](platform::ConnectionBackend& catalog) {
        return renderRows(catalog.query("SELECT VER FROM tblVersion"));
    };

    writeVersion("980");
    auto first = platform::jet::openJetProvider(path.string());
    // Two connections are opened on one file, and closing the first leaves the second able to
    // query.
    auto second = platform::jet::openJetProvider(path.string());
    first->close();
    EXPECT_EQ(versionOf(*second), std::vector<std::string>{"'980'"});

    // The file is rewritten while the second connection is open. A new connection reads 993, while
    // the old one still answers 980 from what it read when it opened.
    writeVersion("993");
    auto third = platform::jet::openJetProvider(path.string());
    EXPECT_EQ(versionOf(*third), std::vector<std::string>{"'993'"});
    EXPECT_EQ(versionOf(*second), std::vector<std::string>{"'980'"});
}

}  // namespace
