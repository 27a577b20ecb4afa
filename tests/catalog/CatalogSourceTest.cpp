/*
 * Tests for the catalog source reader. `readSource` parses catalog text into a `Catalog`.
 * `catalogTables` turns that into rows for the metadata tables `tblTablas`, `tblCamposTabla`,
 * `tblIndices`, `tblCamposIndice`, `tblDefaultCampos` and `tblVersion`. Syntax mistakes throw
 * `std::runtime_error` during parsing, with a "file:line: message" text. Unknown or repeated
 * columns are caught only by `catalogTables`, and bad numeric defaults only by
 * `checkDefaultValues`, so the text alone parses in those cases.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "CatalogSource.h"

namespace {

using catalogsource::Catalog;

// Reads the text as a file named "test.cat", which is why every expected error message starts with
// "test.cat:" and the line number counted from 1.
Catalog parse(const std::string& text) {
    Catalog catalog;
    std::istringstream in(text);
    catalogsource::readSource(in, "test.cat", catalog);
    return catalog;
}

// Throws rather than returning a dangling reference, so a missing generated table fails the test
// through the uncaught exception.
const jetwriter::Table& tableNamed(const std::vector<jetwriter::Table>& tables, const std::string& name) {
    for (const auto& t : tables) {
        if (t.name == name) return t;
    }
    throw std::runtime_error("no table " + name);
}

using Row = std::vector<jetwriter::Value>;

TEST(CatalogSource, TranslatesTablesColumnsIndicesAndDefaultsWithKeysInSourceOrder) {
    // The first line ends in "\r\n" and the second is a '#' comment, so the parser must accept
    // CR-LF endings and skip comment lines.
    Catalog catalog = parse(
        "version 993\r\n"
        "# the carriers\n"
        "table tblEmpresasTA\n"
        "  COD_EMPRESA  smallint\n"
        "  \" NOM_EMPRESA \"  varchar(30)\n"
        "  index PK_tblEmpresasTA primary unique: COD_EMPRESA\n"
        "  default 1\n"
        "    COD_EMPRESA=1\n"
        "    \" NOM_EMPRESA \"= Telcel, S.A.\n"
        "table tblAC_Usuarios bd=11\n"
        "  Id_Usuario  code(13)\n"
        "  XML_DATOS   code(3,7)\n"
        "  index IX_Dos: XML_DATOS, Id_Usuario\n");
    // Keys are numbered from 1 in source order across all tables; for example, `Id_Usuario` gets
    // column key 3 because the two columns of `tblEmpresasTA` come first.
    auto tables = catalogsource::catalogTables(catalog);

    // Each row is {key, name, bd}; a table without "bd=" gets "0", while "bd=11" gives "11".
    EXPECT_EQ(tableNamed(tables, "tblTablas").rows,
              (std::vector<Row>{{"1", "tblEmpresasTA", "0"}, {"2", "tblAC_Usuarios", "11"}}));
    // Each row is {column key, table key, name, type code, size}; the quoted name keeps its
    // spaces, varchar(30) gives type 9 and size 30, code(13) gives type 13 and size 0, and
    // code(3,7) gives type 3 and size 7.
    EXPECT_EQ(tableNamed(tables, "tblCamposTabla").rows, (std::vector<Row>{
                                                            {"1", "1", "COD_EMPRESA", "2", "0"},
                                                            {"2", "1", " NOM_EMPRESA ", "9", "30"},
                                                            {"3", "2", "Id_Usuario", "13", "0"},
                                                            {"4", "2", "XML_DATOS", "3", "7"},
                                                        }));
    // Rows are {key, table key, name, primary, unique}, with the flags as "1" or "0".
    EXPECT_EQ(tableNamed(tables, "tblIndices").rows,
              (std::vector<Row>{{"1", "1", "PK_tblEmpresasTA", "1", "1"}, {"2", "2", "IX_Dos", "0", "0"}}));
    // Each row is {index key, column key} in the order the index lists its columns, so `IX_Dos`
    // gives 4 (`XML_DATOS`) before 3 (`Id_Usuario`).
    EXPECT_EQ(tableNamed(tables, "tblCamposIndice").rows, (std::vector<Row>{{"1", "1"}, {"2", "4"}, {"2", "3"}}));
    // Rows are {column key, default record number, value}; the value is everything after '=', so "
    // Telcel, S.A." keeps its leading space.
    EXPECT_EQ(tableNamed(tables, "tblDefaultCampos").rows,
              (std::vector<Row>{{"1", "1", "1"}, {"2", "1", " Telcel, S.A."}}));
    EXPECT_EQ(tableNamed(tables, "tblVersion").rows, (std::vector<Row>{{"993"}}));
}

TEST(CatalogSource, ACatalogWithoutVersionHasAnEmptyVersionTable) {
    auto tables = catalogsource::catalogTables(parse("table t\n  A smallint\n"));
    EXPECT_TRUE(tableNamed(tables, "tblVersion").rows.empty());
}

// Every text must throw while parsing, and the message must match exactly, including the line
// where the mistake sits.
TEST(CatalogSource, ReportsMistakesWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"  A smallint\n", "test.cat:1: a column, index or default record outside any table"},
        {"table t\n  A numero\n", "test.cat:2: unknown column type 'numero'"},
        {"table t\n  A varchar(x)\n", "test.cat:2: 'x' is not a whole number"},
        {"table t\n  A varchar(10\n", "test.cat:2: expected ')'"},
        {"table t\n  A smallint extra\n", "test.cat:2: unexpected text after the column type"},
        {"table t bd=\n", "test.cat:1: a name is missing"},
        {"tabla t\n", "test.cat:1: expected 'version' or 'table', found 'tabla'"},
        {"table t\n  A smallint\n  index I clustered: A\n", "test.cat:3: unknown index word 'clustered' (primary, unique, then ':')"},
        {"table t\n  A smallint\n  default 1\n    A 5\n", "test.cat:4: a default value is written COLUMN=value"},
        {"table \"t\n", "test.cat:1: unterminated quoted name"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.text);
            // `ADD_FAILURE` records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(CatalogSource, ANumericColumnTakesOnlyAPlainDecimalNumberAsItsDefault) {
    struct Case {
        const char* type;
        const char* value;
        bool accepted;
    } cases[] = {
        {"decimal", "1.5", true},      {"decimal", "-0.0000", true},  {"smallint", "7", true},
        {"flag", "-1", true},          {"code(13)", "+3", true},      {"decimal", " 2 ", true},
        {"decimal", "1,5", false},     {"double", "1.", false},       {"bigint", ".5", false},
        {"smallint", "", false},       {"tinyint", "1e3", false},     {"real", "$5", false},
        {"code(4,0)", "1 000", false}, {"varchar(5)", "1,5", true},   {"date", "01/01/1800", true},
    };
    for (const Case& c : cases) {
        // The column listed before its default record, and after it.
        const std::string columna = std::string("  A ") + c.type + "\n";
        const std::string registro = std::string("  default 1\n    K=1\n    A=") + c.value + "\n";
        // Each value is tried with the column before and after its default record; the error names
        // the line of "A=": 6 in the first layout (column on 3, default on 4, K=1 on 5) and 5 in
        // the second, where the column follows on 6.
        for (const auto& [text, line] : {std::pair{"table t\n  K smallint\n" + columna + registro, 6},
                                         std::pair{"table t\n  K smallint\n" + registro + columna, 5}}) {
            SCOPED_TRACE(text);
            const Catalog catalog = parse(text);
            if (c.accepted) {
                // Non-numeric types such as varchar and date take any text, and " 2 " passes for
                // decimal because the surrounding spaces are allowed.
                EXPECT_NO_THROW(catalogsource::checkDefaultValues(catalog));
                continue;
            }
            try {
                catalogsource::checkDefaultValues(catalog);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "test.cat:" + std::to_string(line) + ": default value '" + c.value +
                                                     "' of numeric column A is not a plain decimal number");
            }
        }
    }
}

TEST(CatalogSource, RefusesIndicesAndDefaultsOnUnknownColumnsAndRepeatedColumns) {
    // All three texts parse; `catalogTables` must then reject an index on the unknown column B, a
    // default for B, and column A listed twice.
    for (const char* text : {"table t\n  A smallint\n  index I: B\n", "table t\n  A smallint\n  default 1\n    B=1\n",
                             "table t\n  A smallint\n  A bigint\n"}) {
        Catalog catalog = parse(text);
        EXPECT_THROW(catalogsource::catalogTables(catalog), std::runtime_error) << text;
    }
}

}  // namespace
