// The text form of tables that the jetwriter program reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "jetwriter/TextSource.h"

namespace {

using jetwriter::ColumnType;
using jetwriter::Table;
using jetwriter::Value;

// Feeds the text to readTextSource through an in-memory stream, so each test works from a string
// literal and gets the tables back in the order their table lines appear.
std::vector<Table> read(const std::string& text) {
    std::istringstream in(text);
    return jetwriter::readTextSource(in);
}

// Flattens each column into a (name, type, size) tuple, so one EXPECT_EQ compares a table's whole
// column list and prints every field on a mismatch.
std::vector<std::tuple<std::string, ColumnType, int>> columnsOf(const Table& table) {
    std::vector<std::tuple<std::string, ColumnType, int>> columns;
    for (const auto& column : table.columns) columns.emplace_back(column.name, column.type, column.size);
    return columns;
}

TEST(TextSource, ReadsTablesColumnsAndRows) {
    // The source mixes a leading UTF-8 byte-order mark, CRLF and LF endings, a blank line and an
    // indented comment. A column name holding a space ("Mi Campo") comes through whole when a tab
    // sets off its type.
    const std::vector<Table> tables = read(
        "\xEF\xBB\xBF# El catálogo\r\n"
        "\r\n"
        "table tblTablas\r\n"
        "column NUMERO Integer\r\n"
        "column NOMBRE Text(50)\r\n"
        "column Mi Campo\tMemo\r\n"
        "column BD Byte\n"
        "column TOTAL Long\n"
        "column IMPORTE Double\n"
        "column ACTIVA YesNo\n"
        "column FECHA DateTime\n"
        "  # a comment between rows\n"
        "row 1\tAñadir artículo\ta\\tb\\nc\\rd\\\\e\t0\t-5\t1.25\t1\t2024-02-29 13:45:30\n"
        "row\t\\N\t\t\\\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
        "table tblVersion\n"
        "column VER Text(10)\n"
        "row\n"
        "row  993 \n");
    // Each table line opens a new table, so the two table lines give two tables.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].name, "tblTablas");
    // Only Text carries a size, taken from its parentheses; every other type is expected with size
    // 0.
    EXPECT_EQ(columnsOf(tables[0]), (std::vector<std::tuple<std::string, ColumnType, int>>{
                                        {"NUMERO", ColumnType::Integer, 0},
                                        {"NOMBRE", ColumnType::Text, 50},
                                        {"Mi Campo", ColumnType::Memo, 0},
                                        {"BD", ColumnType::Byte, 0},
                                        {"TOTAL", ColumnType::Long, 0},
                                        {"IMPORTE", ColumnType::Double, 0},
                                        {"ACTIVA", ColumnType::YesNo, 0},
                                        {"FECHA", ColumnType::DateTime, 0}}));
    EXPECT_EQ(tables[0].rows,
              (std::vector<std::vector<Value>>{
                  {"1", "Añadir artículo", "a\tb\nc\rd\\e", "0", "-5", "1.25", "1", "2024-02-29 13:45:30"},
                  {std::nullopt, "", "\\N", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));
    EXPECT_EQ(tables[1].name, "tblVersion");
    // A bare "row" yields one empty value. In "row  993 " only the first space after "row"
    // separates, so the value keeps its surrounding spaces as " 993 ".
    EXPECT_EQ(tables[1].rows, (std::vector<std::vector<Value>>{{""}, {" 993 "}}));
}

// A source with no table line is not an error; it simply yields no tables.
TEST(TextSource, EmptySourceHoldsNoTable) {
    EXPECT_TRUE(read("").empty());
    EXPECT_TRUE(read("# only a comment\n\n").empty());
}

// Each message begins "line N:" with the line of the offending source. For example, "70000" is
// refused for an Integer column, and 'abc' exceeds Text(2) by one character.
TEST(TextSource, RefusesMistakesNamingTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"column X Long\n", "line 1: a column line before the first table line"},
        {"row 1\n", "line 1: a row line before the first table line"},
        {"table T\nrow 1\n", "line 2: a row line before the table's first column"},
        {"table T\ncolumn A Long\nrow 1\ncolumn B Long\n", "line 4: a column line after the table's first row"},
        {"table T\ncolumn A Text\n", "line 2: a Text column needs its size, as in Text(50)"},
        {"table T\ncolumn A Text(x)\n", "line 2: 'Text(x)' does not give the Text size as a number"},
        {"table T\ncolumn A Text()\n", "line 2: 'Text()' does not give the Text size"},
        {"table T\ncolumn A Text(256)\n", "line 2: a Text column holds 1 to 255 characters, not 256"},
        {"table T\ncolumn A Float\n", "line 2: unknown column type 'Float'"},
        {"table T\ncolumn Long\n", "line 2: a column line needs a name and a type"},
        {"table T\ncolumn A.B Long\n", "line 2: name 'A.B' holds '.'"},
        {"table T\ncolumn A Long\ncolumn B Long\nrow 1\n", "line 4: the row has 1 values for 2 columns"},
        {"table T\ncolumn A Long\nrow 1\t2\n", "line 3: the row has 2 values for 1 columns"},
        {"table T\ncolumn A Integer\nrow 70000\n", "line 3: column 'A': '70000' is not an Integer"},
        {"table T\ncolumn A Text(2)\nrow abc\n", "line 3: column 'A': 'abc' has 3 characters; the column holds 2"},
        {"table T\ncolumn A Text(9)\nrow \xff\n", "line 3: column 'A': text '\xff' is not valid UTF-8"},
        {"table T\ncolumn A Text(9)\nrow a\\qb\n", "line 3: unknown escape \\q"},
        {"table T\ncolumn A Text(9)\nrow a\\\n", "line 3: a value ends in a lone backslash"},
        {"table T\ncolumn A Text(9)\nrow x\\N\n", "line 3: \\N (NULL) must be the whole value"},
        {"tabla T\n", "line 1: a line must start with table, column, row or # (not 'tabla')"},
        {"  table T\n", "line 1: a line must start with table, column, row or #"},
        {"table\n", "line 1: a table line needs the table's name"},
        {"table a[1]\n", "line 1: name 'a[1]' holds '['"},
    };
    // SCOPED_TRACE tags any failure with the offending source. If read returns normally,
    // ADD_FAILURE records it and the loop goes on to the next case.
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        try {
            read(source);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // StartsWith lets the message carry more text after the expected part. Only
            // std::runtime_error is caught, so any other exception type escapes and fails the
            // test.
            EXPECT_THAT(error.what(), testing::StartsWith(message));
        }
    }
}

}  // namespace
