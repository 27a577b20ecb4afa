// Writes Jet databases and reads them back through three readers that share no code with the
// writer: libmdb's C API, the mdbtools programs and mdb-reader. The expected values are worked out
// here from the values written, never taken from a reader.
// GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined in
// optimised builds; this file builds many such texts, so the false positive is
// silenced here rather than each concatenation rewritten.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "jet/JetReaders.h"
#include "platform/jet/JetWriter.h"
#include "support/TempFolder.h"

namespace {

using jettest::Cell;
using jettest::ReadTable;
using jetwriter::Column;
using jetwriter::ColumnType;
using jetwriter::Table;
using jetwriter::Value;

// Files are written in pages of 4096 bytes. The tests use this to check that a file is a whole
// number of pages and to set size thresholds.
constexpr std::size_t kPageSize = 4096;
// That is 472 pages.
constexpr std::size_t kPagesOneUsageMapRowLists = 59 * 8;  // the bitmap of a 64-byte usage-map row

using testsupport::TempFolder;

// What every reader should give back for one table.
struct ExpectedTable {
    // The name each reader must report, in the position the table was written.
    std::string name;
    // Each column is turned into a reader's type text through Reader::typeName before the
    // comparison.
    std::vector<Column> columns;
    // Each row holds the text or NULL a reader should write. The empty-text rule of a reader is
    // applied only during the comparison.
    std::vector<std::vector<Cell>> rows;
};

// A reader's names for the Jet column types (libmdb: type code / size in bytes).
std::string libmdbType(const Column& column) {
    switch (column.type) {
    case ColumnType::Byte: return "2/1";
    case ColumnType::Integer: return "3/2";
    case ColumnType::Long: return "4/4";
    case ColumnType::Double: return "7/8";
    // Text sizes are given in bytes, two per character, so Text(50) reads as "10/100".
    case ColumnType::Text: return "10/" + std::to_string(2 * column.size);
    case ColumnType::Memo: return "12/0";
    case ColumnType::YesNo: return "1/0";
    case ColumnType::DateTime: return "8/8";
    }
    // A value outside the listed enumerators, such as a cast 99, falls through to "?".
    return "?";
}

std::string mdbSchemaType(const Column& column) {
    switch (column.type) {
    case ColumnType::Byte: return "Byte";
    case ColumnType::Integer: return "Integer";
    case ColumnType::Long: return "Long Integer";
    case ColumnType::Double: return "Double";
    case ColumnType::Text: return "Text (" + std::to_string(column.size) + ")";
    case ColumnType::Memo: return "Memo/Hyperlink (255)";
    // mdb-schema shows Yes/No as not nullable, which matches NULL Yes/No values reading back as
    // "0".
    case ColumnType::YesNo: return "Boolean NOT NULL";
    case ColumnType::DateTime: return "DateTime";
    }
    return "?";
}

std::string mdbReaderType(const Column& column) {
    switch (column.type) {
    case ColumnType::Byte: return "byte/1";
    case ColumnType::Integer: return "integer/2";
    case ColumnType::Long: return "long/4";
    case ColumnType::Double: return "double/8";
    // mdb-reader also gives the Text size in bytes: Text(10) is "text/20".
    case ColumnType::Text: return "text/" + std::to_string(2 * column.size);
    case ColumnType::Memo: return "memo/0";
    case ColumnType::YesNo: return "boolean/0";
    case ColumnType::DateTime: return "datetime/8";
    }
    return "?";
}

// Bundles one reader's read function with its names for types and the ways its value comparison is
// relaxed.
struct Reader {
    std::string name;
    std::function<std::vector<ReadTable>(const std::filesystem::path&)> read;
    std::function<std::string(const Column&)> typeName;
    // When true, an expected empty text is compared as NULL.
    bool emptyTextReadsAsNull = false;
    // Zero means the parsed numbers must be equal.
    double doubleTolerance = 0;  // relative
};

// libmdb writes doubles with 16 significant digits, mdb-reader as many as they need.
const std::vector<Reader>& allReaders() {
    // The list is built once, and its order is the order in which expectEveryReaderReads runs the
    // readers.
    static const std::vector<Reader> readers{
        {"libmdb", jettest::readWithLibmdb, libmdbType, false, 1e-15},
        {"mdbtools programs", jettest::readWithMdbTools, mdbSchemaType, true, 1e-15},
        {"mdb-reader", jettest::readWithMdbReader, mdbReaderType, false, 0},
    };
    return readers;
}

// Quotes the value, so an empty text shows as '' and stays distinct from NULL in failure messages.
std::string show(const Cell& cell) { return cell ? "'" + *cell + "'" : "NULL"; }

// want is taken by value so that it can be reset to NULL for readers that write empty text as
// NULL.
bool sameValue(const Reader& reader, const Column& column, const Cell& got, Cell want) {
    if (reader.emptyTextReadsAsNull && want && want->empty()) want.reset();
    // NULLs and all non-Double columns compare as exact text, so "" and NULL differ here.
    if (!got || !want || column.type != ColumnType::Double) return got == want;
    const double a = std::strtod(got->c_str(), nullptr);
    const double b = std::strtod(want->c_str(), nullptr);
    // a == b covers b == 0, where the relative bound is zero. With b = 3.141592653589793 and a
    // tolerance of 1e-15, a may differ by up to about 3.1e-15.
    return a == b || std::fabs(a - b) <= reader.doubleTolerance * std::fabs(b);
}

// Checks the name, the row count from the definition, the column count, each column's name and
// type, the rows read, the width of each row and each cell, in that order. It stops at the first
// mismatch and names the reader, the table and the place.
testing::AssertionResult readsAsExpected(const Reader& reader, const ReadTable& got, const ExpectedTable& want) {
    auto failure = [&] { return testing::AssertionFailure() << reader.name << ", table " << want.name << ": "; };
    if (got.name != want.name) return failure() << "read table " << got.name;
    if (got.rowCount != want.rows.size()) return failure() << "row count " << got.rowCount;
    if (got.columns.size() != want.columns.size()) return failure() << got.columns.size() << " columns";
    for (std::size_t c = 0; c < want.columns.size(); ++c) {
        const std::string wantType = reader.typeName(want.columns[c]);
        if (got.columns[c].name != want.columns[c].name || got.columns[c].type != wantType)
            return failure() << "column " << c + 1 << " reads as " << got.columns[c].name << " " << got.columns[c].type
                             << ", not " << want.columns[c].name << " " << wantType;
    }
    if (got.rows.size() != want.rows.size()) return failure() << got.rows.size() << " rows read";
    for (std::size_t r = 0; r < want.rows.size(); ++r) {
        // Each row is compared against the expected column count, so a short row fails here before
        // any cell is indexed.
        if (got.rows[r].size() != want.columns.size()) return failure() << "row " << r + 1 << " has other columns";
        for (std::size_t c = 0; c < want.columns.size(); ++c)
            if (!sameValue(reader, want.columns[c], got.rows[r][c], want.rows[r][c]))
                return failure() << "row " << r + 1 << ", column " << want.columns[c].name << ": "
                                 << show(got.rows[r][c]) << " instead of " << show(want.rows[r][c]);
    }
    return testing::AssertionSuccess();
}

void expectEveryReaderReads(const std::filesystem::path& file, const std::vector<ExpectedTable>& want,
                            const std::vector<Reader>& readers = allReaders()) {
    // ASSERT_EQ returns from this helper only, so a table-count mismatch skips the remaining
    // readers but not the rest of the test.
    for (const Reader& reader : readers) {
        const std::vector<ReadTable> got = reader.read(file);
        ASSERT_EQ(got.size(), want.size()) << reader.name << " reads another number of tables";
        // Tables are matched by position, so every reader must list them in the order they were
        // written.
        for (std::size_t t = 0; t < want.size(); ++t) EXPECT_TRUE(readsAsExpected(reader, got[t], want[t]));
    }
}

// Tables whose values read back as written.
std::vector<ExpectedTable> expectedAsWritten(const std::vector<Table>& tables) {
    std::vector<ExpectedTable> expected;
    for (const Table& table : tables) expected.push_back({table.name, table.columns, table.rows});
    return expected;
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Holds multi-byte UTF-8 characters of two and three bytes (ñ, í, —, €), so text has to go through
// its encoding and back.
const std::string kAccented = "Añadir artículo — Ñandú ü €";

TEST(JetWriter, EveryColumnTypeReadsBackThroughEveryReader) {
    const std::vector<Column> columns{{"BYTE_COL", ColumnType::Byte},    {"ENTERO", ColumnType::Integer},
                                      {"LARGO", ColumnType::Long},       {"DOBLE", ColumnType::Double},
                                      {"NOMBRE", ColumnType::Text, 50},  {"NOTA", ColumnType::Memo},
                                      {"ACTIVO", ColumnType::YesNo},     {"FECHA", ColumnType::DateTime}};
    // Each row: what is written, then what every reader must give back.
    const std::vector<std::pair<std::vector<Value>, std::vector<Cell>>> rows{
        {{"0", "-32768", "-2147483648", "-2.5e-7", kAccented, "línea 1\nlínea 2\tcon \\ y \"comillas\"", "1",
          "2024-02-29 13:45:30"},
         {"0", "-32768", "-2147483648", "-2.5e-07", kAccented, "línea 1\nlínea 2\tcon \\ y \"comillas\"", "1",
          "2024-02-29 13:45:30"}},
        {{"255", "32767", "2147483647", "0.1", "", "", "false", "1900-03-01"},
         {"255", "32767", "2147483647", "0.1", "", "", "0", "1900-03-01 00:00:00"}},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt}},
        {{"7", "-1", "0", "6.02214076e23", repeated("ñ", 50), "€", "true", "1899-12-30 00:00:00"},
         {"7", "-1", "0", "6.02214076e+23", repeated("ñ", 50), "€", "1", "1899-12-30 00:00:00"}},
        {{"1", "2", "3", "3.141592653589793", "x", "y", "0", "2999-12-31 23:59:59"},
         {"1", "2", "3", "3.141592653589793", "x", "y", "0", "2999-12-31 23:59:59"}},
    };
    // Written and expected rows differ where readers normalise values: "-2.5e-7" reads as
    // "-2.5e-07", "6.02214076e23" as "6.02214076e+23", "false" as "0", a date without a time gains
    // " 00:00:00", and a NULL Yes/No reads as "0".
    Table types{"tblTipos", columns, {}};
    ExpectedTable expected{"tblTipos", columns, {}};
    // Splits each pair into the row to write and the row every reader must give back.
    for (const auto& [written, read] : rows) {
        types.rows.push_back(written);
        expected.rows.push_back(read);
    }
    // A table with no rows, whose table and column names hold accented letters.
    const Table empty{"Tabla vacía", {{"NÚMERO", ColumnType::Long}, {"Descripción", ColumnType::Text, 10}}, {}};
    const Table version{"tblVersion", {{"VER", ColumnType::Text, 10}}, {{"993"}}};

    TempFolder folder;
    jetwriter::writeDatabase(folder / "tipos.mdb", {types, empty, version});

    // The empty table is expected with no rows, and tblVersion exactly as written.
    expectEveryReaderReads(folder / "tipos.mdb",
                           {expected, {empty.name, empty.columns, {}}, {version.name, version.columns, {{"993"}}}});
    // mdb-ver must identify the file as Jet 4.
    EXPECT_EQ(jettest::runCommand("mdb-ver '" + (folder / "tipos.mdb").string() + "'"), "JET4\n");
    // -S also lists system tables, so the catalog table comes first, followed by the user tables
    // in the order they were written.
    EXPECT_EQ(jettest::runCommand("mdb-tables -1 -S '" + (folder / "tipos.mdb").string() + "'"),
              "MSysObjects\ntblTipos\nTabla vacía\ntblVersion\n");
}

// A database with an empty table list must still open, and every reader must find zero tables in
// it.
TEST(JetWriter, DatabaseWithoutTablesOpens) {
    TempFolder folder;
    jetwriter::writeDatabase(folder / "nada.mdb", {});
    expectEveryReaderReads(folder / "nada.mdb", {});
}

// libmdb shows no date before 1899-12-30 or after about year 4637, and reads UTF-16 surrogate
// pairs as two unknown characters; mdb-reader reads them.
TEST(JetWriter, DatesAndCharactersBeyondLibmdbReadBackThroughMdbReader) {
    // 1899-12-29 06:00 and 18:00 fall on the day before day zero and differ only in the time.
    // 0100-01-01 and 9999-12-31 are at the outer ends of the dates this test writes.
    const Table table{"tblLimites",
                      {{"FECHA", ColumnType::DateTime}, {"TEXTO", ColumnType::Text, 4}},
                      {{"0100-01-01 00:00:01", "𝄞"},
                       {"1899-12-29 06:00:00", "a😀b"},
                       {"1899-12-29 18:00:00", std::nullopt},
                       {"9999-12-31 23:59:59", std::nullopt}}};
    TempFolder folder;
    jetwriter::writeDatabase(folder / "limites.mdb", {table});
    // back() is mdb-reader only because it comes last in allReaders, so reordering that list
    // changes which reader this test uses.
    expectEveryReaderReads(folder / "limites.mdb", expectedAsWritten({table}), {allReaders().back()});
}

// Jet keeps a date as days since 1899-12-30 and, before that day too, counts the time of day
// forward from the date: 1899-12-29 06:00 is -1.25, not -0.75.
TEST(JetWriter, TimeOfDayBefore1899CountsForwardFromTheDate) {
    TempFolder folder;
    // The single value 06:00 on the day before 1899-12-30 is -1 for the day plus 6/24 = 0.25 for
    // the time, giving -1.25. Counted the other way it would be -0.75.
    jetwriter::writeDatabase(folder / "fecha.mdb", {{"t", {{"F", ColumnType::DateTime}}, {{"1899-12-29 06:00:00"}}}});
    std::ifstream in(folder / "fecha.mdb", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    double minusOneAndAQuarter = -1.25;
    // The pattern is the double's bytes in host order. Jet stores numbers little-endian, so the
    // search matches the file's layout on little-endian hosts.
    const std::string stored(reinterpret_cast<const char*>(&minusOneAndAQuarter), sizeof minusOneAndAQuarter);
    EXPECT_NE(bytes.find(stored), std::string::npos);
}

TEST(JetWriter, ThousandsOfRowsSpanManyDataPages) {
    Table rows{"tblFilas",
               {{"NUMERO", ColumnType::Long},
                {"NOMBRE", ColumnType::Text, 40},
                {"IMPORTE", ColumnType::Double},
                {"MARCA", ColumnType::YesNo},
                {"NOTA", ColumnType::Memo}},
               {}};
    // Every seventh row (i % 7 == 0) gets a memo of i % 100 copies of "nota ", and the other rows
    // get no memo value. Row 0 gets an empty memo, and row 7 gets 7 × 5 = 35 characters.
    for (int i = 0; i < 5000; ++i)
        rows.rows.push_back({std::to_string(i), "fila " + std::to_string(i) + " ñandú", std::to_string(i) + ".25",
                             i % 2 ? "1" : "0", i % 7 ? Value{} : Value{repeated("nota ", i % 100)}});
    // Rows of three bytes, hundreds to a page.
    Table tiny{"tblMinima", {{"B", ColumnType::Byte}}, {}};
    // i % 256 keeps each value within the Byte range of 0 to 255.
    for (int i = 0; i < 1000; ++i) tiny.rows.push_back({std::to_string(i % 256)});

    TempFolder folder;
    jetwriter::writeDatabase(folder / "filas.mdb", {rows, tiny});
    // 100 pages is 409,600 bytes. Checking this first shows the rows really span many pages.
    ASSERT_GT(std::filesystem::file_size(folder / "filas.mdb"), 100 * kPageSize);
    expectEveryReaderReads(folder / "filas.mdb", expectedAsWritten({rows, tiny}));
}

TEST(JetWriter, TableOnMorePagesThanOneUsageMapRowListsReadsWhole) {
    Table wide{"tblAncha",
               {{"NUMERO", ColumnType::Long},
                {"A", ColumnType::Text, 255},
                {"B", ColumnType::Text, 255},
                {"C", ColumnType::Text, 255}},
               {}};
    // Each text is 127 × (digit + é) + "!", which is exactly 255 characters and fills its
    // Text(255) column.
    for (int i = 0; i < 2400; ++i) {
        const std::string text = repeated(std::to_string(i % 10) + "é", 127) + "!";
        wide.rows.push_back({std::to_string(i), text, text, text});
    }
    // A small table written after the large one checks that it still reads correctly.
    const Table after{"tblDespues", {{"NUMERO", ColumnType::Long}}, {{"1"}, {"2"}}};

    TempFolder folder;
    jetwriter::writeDatabase(folder / "ancha.mdb", {wide, after});
    // 2 × 472 × 4096 is 3,866,624 bytes.
    ASSERT_GT(std::filesystem::file_size(folder / "ancha.mdb"), 2 * kPagesOneUsageMapRowLists * kPageSize);
    expectEveryReaderReads(folder / "ancha.mdb", expectedAsWritten({wide, after}));
}

// A memo stays in its row while the row fits on a page; longer ones go to long-value pages,
// on one row when they fit on a page, else on a chain of rows.
TEST(JetWriter, LongMemosReadBackWhole) {
    Table memos{"tblNotas",
                {{"NUMERO", ColumnType::Long},
                 {"NOTA", ColumnType::Memo},
                 {"OTRA", ColumnType::Memo},
                 {"FIN", ColumnType::Text, 10}},
                {}};
    int number = 0;
    // Each length gives one row numbered 1 to 9. OTRA stays "corta", so only NOTA varies in
    // length.
    for (const std::size_t length : {0, 1, 1000, 2000, 2030, 2040, 3000, 4500, 60000})
        memos.rows.push_back({std::to_string(++number), repeated("ñ", length), "corta", "fin"});
    // Row 10 has two long memos: "a€" × 1500 is 3000 characters, next to 3000 b's.
    memos.rows.push_back({std::to_string(++number), repeated("a€", 1500), repeated("b", 3000), "ambas"});
    // Row 11 has two 2000-character memos and no FIN value.
    memos.rows.push_back({std::to_string(++number), repeated("c", 2000), repeated("d", 2000), std::nullopt});

    TempFolder folder;
    jetwriter::writeDatabase(folder / "notas.mdb", {memos});
    expectEveryReaderReads(folder / "notas.mdb", expectedAsWritten({memos}));
}

TEST(JetWriter, TableOfMostColumnsSpansSeveralDefinitionPages) {
    // 255 columns is the most the writer accepts, since 256 is refused below. The table starts
    // with two empty rows that are filled in column by column.
    Table widest{"tblColumnas", {}, {{}, {}}};
    for (int i = 0; i < 255; ++i) {
        // Names run from 60 to 62 characters, for example "COLUMNA_254_" plus 50 X's, which stays
        // within the 64-character limit.
        const std::string name = "COLUMNA_" + std::to_string(i) + "_" + std::string(50, 'X');
        widest.columns.push_back(i % 2 ? Column{name, ColumnType::Long} : Column{name, ColumnType::Text, 5});
        // Odd columns are Long up to 253 × 1000 = 253000, and even columns are Text(5) up to
        // "v254".
        widest.rows[0].push_back(i % 2 ? Value{std::to_string(i * 1000)} : Value{"v" + std::to_string(i)});
        // Only columns with i % 3 == 0 get a value in row 2, for example i = 3 gives "-1" and i =
        // 6 gives "ñ". The rest are left empty.
        widest.rows[1].push_back(i % 3 ? Value{} : Value{i % 2 ? "-1" : "ñ"});
    }
    TempFolder folder;
    jetwriter::writeDatabase(folder / "columnas.mdb", {widest});
    expectEveryReaderReads(folder / "columnas.mdb", expectedAsWritten({widest}));
}

TEST(JetWriter, SameTablesGiveSameBytes) {
    // The memo holds multi-byte characters, so identical output depends on more than plain ASCII.
    const Table table{"tblVersion", {{"VER", ColumnType::Text, 10}, {"NOTA", ColumnType::Memo}}, {{"993", kAccented}}};
    TempFolder folder;
    jetwriter::writeDatabase(folder / "a.mdb", {table});
    jetwriter::writeDatabase(folder / "b.mdb", {table});
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(bytes(folder / "a.mdb"), bytes(folder / "b.mdb"));
    // The file length must be a whole number of 4096-byte pages.
    EXPECT_EQ(bytes(folder / "a.mdb").size() % kPageSize, 0u);
}

struct BadInput {
    // Describes the case and appears in SCOPED_TRACE.
    std::string what;
    // Changes a fresh copy of goodTables() in place.
    std::function<void(std::vector<Table>&)> spoil;
    // A substring the error must contain, not the whole message.
    std::string message;
};

// One table with each of the eight column types and one valid row. The good tables are written
// unchanged at the end of the bad-input test.
std::vector<Table> goodTables() {
    return {{"tblTablas",
             {{"NUMERO", ColumnType::Integer},
              {"NOMBRE", ColumnType::Text, 3},
              {"BD", ColumnType::Byte},
              {"TOTAL", ColumnType::Long},
              {"IMPORTE", ColumnType::Double},
              {"ACTIVA", ColumnType::YesNo},
              {"FECHA", ColumnType::DateTime},
              {"NOTA", ColumnType::Memo}},
             {{"1", "abc", "0", "5", "1.5", "1", "2024-01-01", "x"}}}};
}

// Changes row 1 of the first table. The column is a position in goodTables: 0 NUMERO, 1 NOMBRE, 2
// BD, 3 TOTAL, 4 IMPORTE, 5 ACTIVA, 6 FECHA, 7 NOTA.
std::function<void(std::vector<Table>&)> setValue(std::size_t column, Value value) {
    return [column, value](std::vector<Table>& tables) { tables[0].rows[0][column] = value; };
}

std::function<void(std::vector<Table>&)> setTableName(std::string name) {
    return [name](std::vector<Table>& tables) { tables[0].name = name; };
}

// Renames column 1, NOMBRE, so "numero" collides with NUMERO except for case.
std::function<void(std::vector<Table>&)> setColumnName(std::string name) {
    return [name](std::vector<Table>& tables) { tables[0].columns[1].name = name; };
}

// Adds a table with one Long column and no rows. It is used with names that match an existing name
// except for case.
std::function<void(std::vector<Table>&)> addTable(std::string name) {
    return [name](std::vector<Table>& tables) { tables.push_back({name, {{"X", ColumnType::Long}}, {}}); };
}

TEST(JetWriter, RefusesBadInputSayingWhereAndWhy) {
    // The prefix of messages that point to one value in row 1 of tblTablas.
    const std::string cell = "table 'tblTablas', row 1, column ";
    const std::vector<BadInput> cases{
        {"unknown type", [](auto& t) { t[0].columns[0].type = static_cast<ColumnType>(99); },
         "table 'tblTablas', column 'NUMERO': unknown column type 99"},
        {"text size 0", [](auto& t) { t[0].columns[1].size = 0; }, "column 'NOMBRE': a Text column holds 1 to 255"},
        {"text size 256", [](auto& t) { t[0].columns[1].size = 256; }, "a Text column holds 1 to 255 characters, not 256"},
        {"same table twice", addTable("TBLTABLAS"), "table 'TBLTABLAS': a second table of that name"},
        {"the catalog's name", addTable("msysobjects"), "table 'msysobjects': a second table of that name"},
        {"same column twice", setColumnName("numero"), "column 'numero': a second column of that name"},
        {"accented names differ only in case",
         [](auto& t) {
             // Ñ and ñ differ only in case, so name comparison has to fold case beyond ASCII.
             t[0].columns[0].name = "AÑO";
             t[0].columns[1].name = "año";
         },
         "column 'año': a second column of that name"},
        {"no columns", [](auto& t) { t.push_back({"tblSola", {}, {}}); }, "table 'tblSola': a table needs at least one column"},
        {"too many columns",
         [](auto& t) {
             t.push_back({"tblMuchas", {}, {}});
             // 256 columns is one over the limit.
             for (int i = 0; i < 256; ++i) t.back().columns.push_back({"C" + std::to_string(i), ColumnType::Long});
         },
         "table 'tblMuchas': a table holds at most 255 columns"},
        {"short row", [](auto& t) { t[0].rows[0].pop_back(); }, "table 'tblTablas', row 1: 7 values for 8 columns"},
        {"long row", [](auto& t) { t[0].rows[0].push_back("1"); }, "row 1: 9 values for 8 columns"},
        {"empty table name", setTableName(""), "a name cannot be empty"},
        {"dot in a name", setTableName("tbl.Tablas"), "holds '.', which Jet names cannot hold"},
        {"bracket in a name", setColumnName("[NOMBRE]"), "column '[NOMBRE]': name '[NOMBRE]' holds '['"},
        {"exclamation mark", setTableName("tbl!"), "holds '!'"},
        {"grave accent", setTableName("tbl`"), "holds '`'"},
        {"leading space", setTableName(" tblTablas"), "begins with a space"},
        {"control character", setColumnName("NOM\tBRE"), "holds a control character"},
        {"name of 65 characters", setTableName(std::string(65, 'x')), "is longer than 64 characters"},
        {"Integer too large", setValue(0, "32768"), cell + "'NUMERO': '32768' is not an Integer"},
        {"Integer with a fraction", setValue(0, "1.5"), "'1.5' is not an Integer"},
        {"Integer with a blank", setValue(0, " 1"), "' 1' is not an Integer"},
        {"Integer empty", setValue(0, ""), "'' is not an Integer"},
        {"Byte below zero", setValue(2, "-1"), cell + "'BD': '-1' is not a Byte (a whole number from 0 to 255)"},
        {"Byte too large", setValue(2, "256"), "'256' is not a Byte"},
        {"Long too large", setValue(3, "2147483648"), "'2147483648' is not a Long Integer"},
        {"Double with a comma", setValue(4, "1,5"), cell + "'IMPORTE': '1,5' is not a Double"},
        {"Double not finite", setValue(4, "inf"), "'inf' is not a Double"},
        {"Double too large", setValue(4, "1e999"), "'1e999' is not a Double"},
        {"Double words", setValue(4, "abc"), "'abc' is not a Double"},
        {"Yes/No word", setValue(5, "yes"), cell + "'ACTIVA': 'yes' is not a Yes/No value"},
        {"no 29 February", setValue(6, "2023-02-29"), cell + "'FECHA': '2023-02-29' is not a Date/Time"},
        {"month 13", setValue(6, "2024-13-01"), "'2024-13-01' is not a Date/Time"},
        {"hour 24", setValue(6, "2024-01-01 24:00:00"), "is not a Date/Time"},
        {"year 99", setValue(6, "0099-12-31"), "'0099-12-31' is not a Date/Time"},
        {"short fields", setValue(6, "2024-1-1"), "'2024-1-1' is not a Date/Time"},
        {"ISO T", setValue(6, "2024-01-01T10:00:00"), "is not a Date/Time"},
        {"text too long", setValue(1, "ñáéí"), cell + "'NOMBRE': 'ñáéí' has 4 characters; the column holds 3"},
        {"not UTF-8", setValue(1, "a\xff"), "is not valid UTF-8"},
        {"UTF-8 of a surrogate", setValue(1, "\xed\xa0\x80"), "is not valid UTF-8"},
        {"overlong UTF-8", setValue(1, "\xc0\xaf"), "is not valid UTF-8"},
        {"NUL character", setValue(1, std::string("a\0b", 3)), "holds the NUL character"},
        {"byte order mark", setValue(7, "\xef\xbb\xbfx"), "begins with U+FEFF"},
        {"row longer than a page",
         [](auto& t) {
             t.push_back({"tblLarga", {}, {{}}});
             // Nine Text(255) columns filled to the full 255 characters are 9 × 255 × 2 = 4590
             // bytes of text. The expected message gives the whole row as 4616 bytes.
             for (int i = 0; i < 9; ++i) {
                 t.back().columns.push_back({"T" + std::to_string(i), ColumnType::Text, 255});
                 t.back().rows[0].push_back(std::string(255, 'x'));
             }
         },
         "table 'tblLarga', row 1: the row takes 4616 bytes; a row holds at most 4080"},
        {"memo beyond 16 MB", setValue(7, std::string(8388608, 'm')), cell + "'NOTA': a memo of 8388608 characters"},
    };
    TempFolder folder;
    // Each case starts from fresh good tables, so the changes made by one case never carry into
    // the next.
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::vector<Table> tables = goodTables();
        bad.spoil(tables);
        try {
            jetwriter::writeDatabase(folder / "mala.mdb", tables);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(bad.message));
        }
        // A refused write must leave no file behind. Because the same path is reused, a leftover
        // file would make this case fail.
        EXPECT_FALSE(std::filesystem::exists(folder / "mala.mdb"));
    }
    // The unchanged tables must write, which shows each error came from that case's change.
    jetwriter::writeDatabase(folder / "buena.mdb", goodTables());
}

TEST(JetWriter, ReportsAFileThatCannotBeWritten) {
    TempFolder folder;
    try {
        // The folder "falta" is never created, so the file's parent directory does not exist.
        jetwriter::writeDatabase(folder / "falta" / "x.mdb", goodTables());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("cannot write"));
    }
}

// The command line ----------------------------------------------------------------------------

struct ProgramRun {
    // The program's own exit status, read from the final echo line.
    int status = 0;
    std::string output;
};

ProgramRun runProgram(const std::string& arguments) {
    // 2>&1 adds the error output to what is captured. Because echo runs last, the shell's exit
    // status is echo's, so runCommand does not throw when the program fails.
    const std::string output = jettest::runCommand(std::string(JETWRITER_PROGRAM) + " " + arguments + " 2>&1; echo \"$?\"");
    // Starting at size() - 2 skips the newline that ends the status line. "jetwriter: ...\n1\n"
    // gives status 1, and the output keeps the message with its newline. If the output is only
    // "0\n", no earlier newline is found and the output is empty.
    const std::size_t lastLine = output.find_last_of('\n', output.size() - 2);
    const std::size_t statusStart = lastLine == std::string::npos ? 0 : lastLine + 1;
    return {std::stoi(output.substr(statusStart)), output.substr(0, statusStart)};
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// program reads it.
void writeText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(JetWriterProgram, WritesTheTablesOfAllItsSources) {
    TempFolder folder;
    // The row's values are separated by a tab. The second value is the text "tblVersion", not a
    // table reference.
    writeText(folder / "a.txt", "table tblTablas\ncolumn NUMERO Integer\ncolumn NOMBRE Text(50)\nrow 1\ttblVersion\n");
    // The source begins with a line starting with "#", and this must not keep the table after it
    // from being written.
    writeText(folder / "b.txt", "# version\ntable tblVersion\ncolumn VER Text(10)\nrow 993\n");
    const std::string mdb = (folder / "EstBDs.mdb").string();
    const ProgramRun run =
        runProgram("'" + mdb + "' '" + (folder / "a.txt").string() + "' '" + (folder / "b.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // Both tables are expected in the order of the source files given.
    expectEveryReaderReads(mdb, {{"tblTablas",
                                  {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 50}},
                                  {{"1", "tblVersion"}}},
                                 {"tblVersion", {{"VER", ColumnType::Text, 10}}, {{"993"}}}});
}

TEST(JetWriterProgram, NamesTheSourceAndLineOfAMistake) {
    TempFolder folder;
    writeText(folder / "mala.txt", "table tblTablas\ncolumn NUMERO Integer\nrow 70000\n");
    const std::string mdb = (folder / "EstBDs.mdb").string();
    const ProgramRun run = runProgram("'" + mdb + "' '" + (folder / "mala.txt").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "jetwriter: " + (folder / "mala.txt").string() +
                              ": line 3: column 'NUMERO': '70000' is not an Integer (a whole number from -32768 to "
                              "32767)\n");
    // A failed run leaves no database file.
    EXPECT_FALSE(std::filesystem::exists(mdb));
    // A run that names only the database and no source exits with 2, which differs from the 1 a
    // mistake in a source gives.
    EXPECT_EQ(runProgram("'" + mdb + "'").status, 2);
}

}  // namespace
