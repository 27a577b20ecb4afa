/*
 * Parses the readable table text into jetwriter::Table values. readTextSource strips a UTF-8 BOM
 * from the first line and a CR from each line end, hands each line to SourceReader and prefixes
 * any error with the line number. SourceReader dispatches on the first word: table starts a table,
 * while column and row add to the last table started. All column lines must come before that
 * table's first row. Each row field is unescaped and passed with its column to storeValue, so a
 * bad value fails while reading, naming its column.
 */
#include "TextSource.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/jet/JetValues.h"

namespace jetwriter {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// An all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Names match exactly and are case-sensitive; Text(n) is handled by parseColumn before this is
// reached.
ColumnType parseTypeName(std::string_view name) {
    static const std::pair<std::string_view, ColumnType> kTypes[] = {
        {"Byte", ColumnType::Byte},     {"Integer", ColumnType::Integer}, {"Long", ColumnType::Long},
        {"Double", ColumnType::Double}, {"Memo", ColumnType::Memo},       {"YesNo", ColumnType::YesNo},
        {"DateTime", ColumnType::DateTime}};
    for (const auto& [typeName, type] : kTypes)
        if (name == typeName) return type;
    throw std::runtime_error("unknown column type '" + std::string(name) +
                             "' (Byte, Integer, Long, Double, Text(n), Memo, YesNo or DateTime)");
}

Column parseColumn(std::string_view rest) {
    // The type is the text after the last blank and the name is everything before it, trimmed, so
    // names may hold blanks: "Fecha alta DateTime" gives the name "Fecha alta".
    const std::size_t split = rest.find_last_of(kBlanks);
    if (split == std::string_view::npos) throw std::runtime_error("a column line needs a name and a type");
    const std::string_view typeText = rest.substr(split + 1);
    Column column{std::string(trim(rest.substr(0, split))), ColumnType::Text, 0};
    if (typeText.starts_with("Text(") && typeText.ends_with(")")) {
        // Strips "Text(" and ")": "Text(50)" gives "50". "Text()" or "Text(5x)" is rejected.
        const std::string_view size = typeText.substr(5, typeText.size() - 6);
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), column.size);
        if (error != std::errc() || end != size.data() + size.size() || size.empty())
            throw std::runtime_error("'" + std::string(typeText) + "' does not give the Text size as a number");
    } else if (typeText == "Text") {
        throw std::runtime_error("a Text column needs its size, as in Text(50)");
    } else {
        column.type = parseTypeName(typeText);
    }
    checkName(column.name);
    checkColumnType(column);
    return column;
}

Value unescapeField(std::string_view field) {
    // Only a field that is exactly \N is NULL; an empty field is the empty text.
    if (field == "\\N") return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // A backslash at the end of the field reads as '\0', which selects the lone-backslash
        // error.
        const char escaped = i + 1 < field.size() ? field[++i] : '\0';
        switch (escaped) {
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        case 'N': throw std::runtime_error("\\N (NULL) must be the whole value");
        case '\0': throw std::runtime_error("a value ends in a lone backslash");
        default: throw std::runtime_error(std::string("unknown escape \\") + escaped + " (\\t \\n \\r \\\\ or \\N)");
        }
    }
    return text;
}

// Splits on every tab, so n tabs give n+1 fields: "1\tA\t" gives "1", "A" and an empty text.
std::vector<Value> parseRow(std::string_view fields, const Table& table) {
    std::vector<Value> row;
    for (std::size_t start = 0;;) {
        const std::size_t tab = fields.find('\t', start);
        row.push_back(unescapeField(fields.substr(start, tab == std::string_view::npos ? tab : tab - start)));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // The field count must equal the column count exactly.
    if (row.size() != table.columns.size())
        throw std::runtime_error("the row has " + std::to_string(row.size()) + " values for " +
                                 std::to_string(table.columns.size()) + " columns");
    for (std::size_t i = 0; i < row.size(); ++i) {
        try {
            // An error from storeValue is rethrown with the column's name in front.
            storeValue(table.columns[i], row[i]);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("column '" + table.columns[i].name + "': " + error.what());
        }
    }
    return row;
}

class SourceReader {
public:
    void readLine(std::string_view line);
    std::vector<Table> tables;

private:
    Table& currentTable(std::string_view keyword);
};

Table& SourceReader::currentTable(std::string_view keyword) {
    if (tables.empty()) throw std::runtime_error("a " + std::string(keyword) + " line before the first table line");
    return tables.back();
}

void SourceReader::readLine(std::string_view line) {
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') return;
    // The keyword is taken from the untrimmed line, so it must start the line; indented text
    // leaves an empty keyword and fails.
    const std::size_t keywordEnd = line.find_first_of(kBlanks);
    const std::string_view keyword = line.substr(0, keywordEnd);
    // rest is everything after the first blank, untrimmed. Row values keep their own blanks, while
    // table and column lines trim it.
    const std::string_view rest = keywordEnd == std::string_view::npos ? std::string_view{} : line.substr(keywordEnd + 1);
    if (keyword == "table") {
        if (trim(rest).empty()) throw std::runtime_error("a table line needs the table's name");
        checkName(trim(rest));
        tables.push_back(Table{std::string(trim(rest)), {}, {}});
    } else if (keyword == "column") {
        Table& table = currentTable(keyword);
        // Rows are checked against the columns when read, so no column may follow a row.
        if (!table.rows.empty()) throw std::runtime_error("a column line after the table's first row");
        table.columns.push_back(parseColumn(trim(rest)));
    } else if (keyword == "row") {
        Table& table = currentTable(keyword);
        if (table.columns.empty()) throw std::runtime_error("a row line before the table's first column");
        table.rows.push_back(parseRow(rest, table));
    } else {
        throw std::runtime_error("a line must start with table, column, row or # (not '" + std::string(keyword) + "')");
    }
}

}  // namespace

std::vector<Table> readTextSource(std::istream& in) {
    SourceReader reader;
    std::string line;
    // Lines are counted from 1, including skipped blank and comment lines, so error numbers match
    // the file.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with(kUtf8Bom)) line.erase(0, kUtf8Bom.size());
        if (line.ends_with('\r')) line.pop_back();
        try {
            reader.readLine(line);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
        }
    }
    return std::move(reader.tables);
}

}  // namespace jetwriter
