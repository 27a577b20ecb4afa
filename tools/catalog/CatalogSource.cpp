/*
 * Reads catalog source text into a Catalog, checks its numeric default values, then flattens it
 * into six jetwriter tables. readSource builds a fresh LineReader for each non-blank line:
 * unindented lines set the version or open a table, indented lines add columns, indices or default
 * records, and lines indented deeper than a default record add values to that record. Each default
 * value is also logged in Catalog::defaultValues with its table position and source line. That
 * lets checkDefaultValues, run after all sources are read, report the right place. catalogTables
 * numbers tables, columns and indices in source order and turns the column names used by indices
 * and defaults into column numbers.
 */
#include "CatalogSource.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace catalogsource {
namespace {

// Named types and their codes; varchar and code(...) also take a length or code in parentheses, so
// readColumn handles them itself.
const std::map<std::string, int> kTypeCodes = {
    {"flag", 0},      {"tinyint", 1},   {"smallint", 2}, {"bigint", 3},         {"decimal", 4},
    {"real", 5},      {"double", 6},    {"date", 7},     {"datetime", 10},      {"text", 11},
    {"time", 12},     {"autoincrement", 13},             {"longtext", 14},      {"blob", 15},
};

// A cursor over one source line. Every read skips blanks first, and fail reports the source name
// and line number. source_ is held by reference, so the reader must not outlive the string it was
// given.
class LineReader {
public:
    LineReader(const std::string& source, int lineNumber, std::string text)
        : source_(source), lineNumber_(lineNumber), text_(std::move(text)) {}

    // The message reads "source:line: what", e.g. "a.cat:12: expected '('".
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(source_ + ":" + std::to_string(lineNumber_) + ": " + what);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool atEnd() {
        skipBlanks();
        return pos_ >= text_.size();
    }
    bool accept(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!accept(c)) fail(std::string("expected '") + c + "'");
    }

    // A bare word (up to a blank or one of stops) or a double-quoted name,
    // whose inner "" stands for one quote.
    std::string word(const std::string& stops = "") {
        skipBlanks();
        std::string out;
        // Quoted form: reads up to the closing quote, keeps blanks, and may return an empty name;
        // only the bare form rejects an empty word.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            for (++pos_;; ++pos_) {
                if (pos_ >= text_.size()) fail("unterminated quoted name");
                if (text_[pos_] == '"') {
                    // A doubled quote inside the name adds one quote and keeps reading, so "A""B"
                    // gives A"B.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        out += '"';
                        ++pos_;
                    } else {
                        ++pos_;
                        return out;
                    }
                } else {
                    out += text_[pos_];
                }
            }
        }
        // Bare form: stops before a blank or a stop character and leaves it unread for accept or
        // expect.
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' &&
               stops.find(text_[pos_]) == std::string::npos) {
            out += text_[pos_++];
        }
        if (out.empty()) fail("a name is missing");
        return out;
    }

    // The text must be taken whole by stoi: "20" gives 20, while "20x" and a value out of int
    // range (stoi throws) both end in fail.
    int number() {
        std::string digits = word(",)");
        try {
            size_t used = 0;
            int value = std::stoi(digits, &used);
            if (used == digits.size()) return value;
        } catch (const std::exception&) {
        }
        fail("'" + digits + "' is not a whole number");
    }

    // Returns the rest of the line exactly as written, leading and trailing blanks included;
    // callers trim where they need to.
    std::string rest() {
        std::string out = text_.substr(pos_);
        pos_ = text_.size();
        return out;
    }

private:
    const std::string& source_;
    int lineNumber_;
    std::string text_;
    size_t pos_ = 0;
};

// A tab counts as one column, the same as a space, so indents compare by count of blank
// characters.
int indentOf(const std::string& line) {
    int n = 0;
    while (n < static_cast<int>(line.size()) && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The type word stops at '(' so "varchar(20)" splits into the type and its length. It is
// lowercased, so "VARCHAR" works too. Only varchar and code set valor; every other type leaves it
// 0.
Column readColumn(LineReader& line) {
    Column column;
    column.name = line.word();
    std::string type = lower(line.word("("));
    if (type == "varchar") {
        column.tipo = 9;
        line.expect('(');
        column.valor = line.number();
        line.expect(')');
    } else if (type == "code") {
        line.expect('(');
        // code(T) takes the code as written, so code(4,2) gives tipo 4 and valor 2 without
        // checking the code against kTypeCodes.
        column.tipo = line.number();
        if (line.accept(',')) column.valor = line.number();
        line.expect(')');
    } else if (auto known = kTypeCodes.find(type); known != kTypeCodes.end()) {
        column.tipo = known->second;
    } else {
        line.fail("unknown column type '" + type + "'");
    }
    // Text after a complete type is an error, e.g. "PRECIO decimal x".
    if (!line.atEnd()) line.fail("unexpected text after the column type");
    return column;
}

// The column types whose values are numbers: a default value for one of them
// goes into SQL bare, so it must be a number the server reads as written.
bool isNumericType(int tipo) {
    return (tipo >= 0 && tipo <= 6) || tipo == 13;
}

// Digits with an optional sign and an optional decimal point followed by
// digits, blanks around them allowed: "5", "-1.25", " 7 ".
bool isPlainDecimal(std::string value) {
    // Trims blanks at both ends. An all-blank value becomes empty, and the digit check then
    // rejects it.
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    size_t i = value.empty() || (value[0] != '-' && value[0] != '+') ? 0 : 1;
    auto digits = [&] {
        const size_t start = i;
        while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) ++i;
        return i > start;
    };
    // At least one digit must come before and after any point: ".5", "5." and "1,5" are rejected,
    // while "-1.25" passes.
    if (!digits()) return false;
    if (i < value.size() && value[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    return i == value.size();
}

// The name stops at ':' so "PRIMARY:" needs no blank. Flag words (any case) repeat until ':'. At
// least one comma-separated column follows. Column names are checked later, in catalogTables.
Index readIndex(LineReader& line) {
    Index index;
    index.name = line.word(":");
    for (;;) {
        if (line.accept(':')) break;
        std::string flag = lower(line.word(":"));
        if (flag == "primary") index.principal = true;
        else if (flag == "unique") index.unica = true;
        else line.fail("unknown index word '" + flag + "' (primary, unique, then ':')");
    }
    do {
        index.columns.push_back(line.word(","));
    } while (line.accept(','));
    if (!line.atEnd()) line.fail("unexpected text after the index columns");
    return index;
}

}  // namespace

// table and record start empty for every call, so each source must open its own table before any
// indented line.
void readSource(std::istream& in, const std::string& sourceName, Catalog& catalog) {
    std::string text;
    int lineNumber = 0;
    Table* table = nullptr;
    DefaultRecord* record = nullptr;
    int recordIndent = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // Drops the CR of a CR LF line ending so it does not end up in names or values.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        int indent = indentOf(text);
        // Blank and comment lines are skipped before the record check, so they do not end a
        // default record.
        if (indent == static_cast<int>(text.size()) || text[indent] == '#') continue;
        LineReader line(sourceName, lineNumber, text);

        // While a default record is open, any line indented deeper than its "default" line is a
        // COLUMN=value pair. The value is the rest of the line after '=', blanks kept.
        if (record != nullptr && indent > recordIndent) {
            std::string column = line.word("=");
            if (!line.accept('=')) line.fail("a default value is written COLUMN=value");
            record->values.emplace_back(column, line.rest());
            // The table's position is computed from the pointer into catalog.tables. That is valid
            // because table is repointed right after each emplace_back.
            catalog.defaultValues.push_back({static_cast<size_t>(table - catalog.tables.data()), column,
                                             record->values.back().second, sourceName, lineNumber});
            continue;
        }
        // Any line not deeper than the default line closes the record and is then read as a normal
        // statement.
        record = nullptr;

        if (indent == 0) {
            std::string keyword = line.word();
            if (keyword == "version") {
                // Each version line replaces the last one, across sources too.
                catalog.version = line.word();
            } else if (keyword == "table") {
                Table& added = catalog.tables.emplace_back();
                added.name = line.word();
                // The optional bd=N: word("=") stops before '=' so "bd=3" and "bd = 3" both read.
                if (!line.atEnd()) {
                    if (line.word("=") != "bd") line.fail("a table takes only bd=N");
                    line.expect('=');
                    added.bd = line.number();
                }
                // Growing catalog.tables can move earlier tables, so only the newest table's
                // address is kept.
                table = &added;
            } else {
                line.fail("expected 'version' or 'table', found '" + keyword + "'");
            }
            if (!line.atEnd()) line.fail("unexpected text at the end of the line");
            continue;
        }

        if (table == nullptr) line.fail("a column, index or default record outside any table");
        // A copy looks at the first word without consuming it. "index" or "default" followed by
        // more text selects those statements; anything else is read as a column from the start of
        // the line.
        LineReader peek = line;
        std::string first = peek.word(":");
        if (first == "index" && !peek.atEnd()) {
            line.word();
            table->indices.push_back(readIndex(line));
        } else if (first == "default" && !peek.atEnd()) {
            line.word();
            record = &table->defaults.emplace_back();
            // REGISTRO is the rest of the default line with leading blanks removed; trailing
            // blanks stay. Its values must be indented deeper than recordIndent.
            record->registro = line.rest();
            record->registro.erase(0, record->registro.find_first_not_of(" \t"));
            recordIndent = indent;
        } else {
            table->columns.push_back(readColumn(line));
        }
    }
}

// For each logged value, scans its table's columns by name; a value of a numeric column that is
// not a plain decimal fails with the value's own source and line. A value naming no column passes
// here, and catalogTables rejects it later.
void checkDefaultValues(const Catalog& catalog) {
    for (const DefaultValue& written : catalog.defaultValues) {
        for (const Column& column : catalog.tables[written.table].columns) {
            if (column.name == written.column && isNumericType(column.tipo) && !isPlainDecimal(written.value)) {
                // The reader with empty text only serves to format the "source:line: " message.
                LineReader(written.source, written.lineNumber, "")
                    .fail("default value '" + written.value + "' of numeric column " + column.name +
                          " is not a plain decimal number");
            }
        }
    }
}

std::vector<jetwriter::Table> catalogTables(const Catalog& catalog) {
    using jetwriter::ColumnType;
    jetwriter::Table tablas{"tblTablas",
                            {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 64}, {"BD", ColumnType::Byte}},
                            {}};
    jetwriter::Table campos{"tblCamposTabla",
                            {{"NUMERO", ColumnType::Long},
                             {"TABLA", ColumnType::Integer},
                             {"NOMBRE", ColumnType::Text, 64},
                             {"TIPO", ColumnType::Integer},
                             {"VALOR", ColumnType::Integer}},
                            {}};
    jetwriter::Table indices{"tblIndices",
                             {{"NUMERO", ColumnType::Long},
                              {"TABLA", ColumnType::Integer},
                              {"NOMBRE", ColumnType::Text, 64},
                              {"PRINCIPAL", ColumnType::YesNo},
                              {"UNICA", ColumnType::YesNo}},
                             {}};
    jetwriter::Table camposIndice{"tblCamposIndice", {{"INDICE", ColumnType::Long}, {"CAMPO", ColumnType::Long}}, {}};
    jetwriter::Table defaults{"tblDefaultCampos",
                              {{"CAMPO", ColumnType::Long},
                               {"REGISTRO", ColumnType::Text, 50},
                               {"Valor", ColumnType::Text, 255}},
                              {}};
    jetwriter::Table version{"tblVersion", {{"VER", ColumnType::Text, 10}}, {}};
    // An empty version leaves tblVersion with no row.
    if (!catalog.version.empty()) version.rows.push_back({catalog.version});

    // Every number, including keys, bd, tipo, valor and the yes/no flags cast to 0 or 1, is passed
    // as its decimal text, e.g. table 3 becomes "3".
    auto text = [](auto n) { return jetwriter::Value(std::to_string(n)); };
    // Column and index numbers run on across tables: if table 1 has 3 columns, the first column of
    // table 2 is number 4.
    long columnNumber = 0;
    long indexNumber = 0;
    int tableNumber = 0;
    for (const Table& table : catalog.tables) {
        ++tableNumber;
        tablas.rows.push_back({text(tableNumber), table.name, text(table.bd)});
        std::map<std::string, long> columnNumbers;
        for (const Column& column : table.columns) {
            ++columnNumber;
            // Names are unique within a table; a repeated one throws before any index or default
            // of that table is resolved.
            if (!columnNumbers.emplace(column.name, columnNumber).second) {
                throw std::runtime_error("table " + table.name + " lists column '" + column.name + "' twice");
            }
            campos.rows.push_back(
                {text(columnNumber), text(tableNumber), column.name, text(column.tipo), text(column.valor)});
        }
        // Index and default columns are looked up only among the current table's own columns, and
        // an unknown name throws.
        auto numberOf = [&](const std::string& column) {
            auto found = columnNumbers.find(column);
            if (found == columnNumbers.end()) {
                throw std::runtime_error("table " + table.name + " has no column '" + column + "'");
            }
            return found->second;
        };
        for (const Index& index : table.indices) {
            ++indexNumber;
            indices.rows.push_back({text(indexNumber), text(tableNumber), index.name, text(int(index.principal)),
                                    text(int(index.unica))});
            for (const std::string& column : index.columns) {
                camposIndice.rows.push_back({text(indexNumber), text(numberOf(column))});
            }
        }
        // One row per value: CAMPO is the column's catalog-wide number and REGISTRO the record's
        // text, so a record with two values gives two rows.
        for (const DefaultRecord& record : table.defaults) {
            for (const auto& [column, value] : record.values) {
                defaults.rows.push_back({text(numberOf(column)), record.registro, value});
            }
        }
    }
    return {tablas, campos, indices, camposIndice, defaults, version};
}

}  // namespace catalogsource
