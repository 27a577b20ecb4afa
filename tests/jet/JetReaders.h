#pragma once
// Three readers of Jet files that share no code with the writer: libmdb through its C API,
// the mdbtools programs, and mdb-reader (npm) through read_with_mdb_reader.mjs.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace jettest {

using Cell = std::optional<std::string>;  // nullopt = NULL

struct ReadColumn {
    std::string name;
    std::string type;  // as the reader names it
};

struct ReadTable {
    std::string name;
    std::size_t rowCount = 0;  // as the table definition gives it
    std::vector<ReadColumn> columns;
    std::vector<std::vector<Cell>> rows;  // values as the reader writes them as text
};

// User tables in catalog order. Column types: libmdb's type code and size ("10/100");
// mdb-schema's words ("Text (50)"); mdb-reader's name and size ("text/100").
// Dates read as YYYY-MM-DD HH:MM:SS, Yes/No as 1 and 0.
std::vector<ReadTable> readWithLibmdb(const std::filesystem::path& file);
// libmdb's programs write an empty text as they write NULL.
std::vector<ReadTable> readWithMdbTools(const std::filesystem::path& file);
std::vector<ReadTable> readWithMdbReader(const std::filesystem::path& file);

// Runs a shell command and returns what it wrote; throws when it fails.
std::string runCommand(const std::string& command);

}  // namespace jettest
