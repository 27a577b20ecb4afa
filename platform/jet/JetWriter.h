#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Writes Jet 4 (Access 2000) database files holding plain user tables.
namespace jetwriter {

enum class ColumnType { Byte, Integer, Long, Double, Text, Memo, YesNo, DateTime };

struct Column {
    std::string name;
    ColumnType type;
    int size = 0;  // characters, Text only (1..255)
};

// nullopt = NULL. Text/Memo: UTF-8. Byte/Integer/Long: decimal. Double: decimal with '.'.
// YesNo: "1"/"0" (also "true"/"false"). DateTime: "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD".
using Value = std::optional<std::string>;

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

// Writes a complete Jet 4 database holding these user tables. Throws std::runtime_error with a
// clear text on bad input (unknown type, value that does not fit its column, row of the wrong
// width, duplicate table/column names, text longer than its size).
void writeDatabase(const std::filesystem::path& file, const std::vector<Table>& tables);

}  // namespace jetwriter
