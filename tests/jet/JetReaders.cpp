/*
 * Reads a Jet database file in three independent ways and turns each result into the same
 * ReadTable shape: table name, row count, column name and type text, and every value as text or
 * NULL. The libmdb path opens the file, reads the catalog and, for each user table, binds one
 * buffer per column and fetches rows, checking each fetched row's null mask. The mdbtools path
 * runs mdb-schema once and mdb-tables for the names, then mdb-count and mdb-export for each table.
 * The mdb-reader path runs a Node script and parses its tab-separated dump. Every outside program
 * goes through runCommand, which throws when the program exits with a non-zero status.
 */
#include "jet/JetReaders.h"

#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace jettest {
namespace {

// 1 << 20 is 1,048,576 bytes. The same number sizes each column's buffer and is passed to
// mdb_set_bind_size, so the buffers match what libmdb is told.
constexpr std::size_t kLibmdbBindSize = 1 << 20;  // the longest memo a test reads back
// Control characters serve as separators and the null mark because test values hold tabs,
// newlines, quotes and backslashes.
constexpr char kFieldSeparator = '\x1f';
constexpr char kRowSeparator = '\x1e';
constexpr char kNullMark = '\x1d';

// Single quotes keep the path as one shell word, even when it holds spaces.
std::string quotedPath(const std::filesystem::path& file) {
    std::string quoted = "'";
    quoted += file.string();
    quoted += '\'';
    return quoted;
}

// The result always has at least one part. For example, "a\x1fb\x1f" gives {"a", "b", ""}, and an
// empty text gives {""}.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// libmdb -----------------------------------------------------------------------------------

struct LibmdbTable {
    // Throws, naming the table, when the definition cannot be read. Otherwise it reads the columns
    // and rewinds, so the first fetch returns the first row.
    explicit LibmdbTable(MdbCatalogEntry* entry) : table(mdb_read_table(entry)) {
        if (table == nullptr) throw std::runtime_error(std::string("libmdb cannot read table ") + entry->object_name);
        mdb_read_columns(table);
        mdb_rewind_table(table);
    }
    ~LibmdbTable() { mdb_free_tabledef(table); }
    // Copying is deleted so that only one object frees the definition in its destructor.
    LibmdbTable(const LibmdbTable&) = delete;
    LibmdbTable& operator=(const LibmdbTable&) = delete;
    MdbTableDef* table;
};

// libmdb's bound values do not tell NULL from an empty text; the null mask of the row it has
// just fetched does.
std::vector<bool> nullsOfFetchedRow(MdbTableDef* table) {
    int start = 0;
    std::size_t length = 0;
    // The fetch has already moved cur_row past the row it returned, so cur_row - 1 addresses the
    // row whose bound values are being read.
    mdb_find_row(table->entry->mdb, static_cast<int>(table->cur_row) - 1, &start, &length);
    std::vector<MdbField> fields(table->num_cols);
    mdb_crack_row(table, start, length, fields.data());
    std::vector<bool> nulls;
    for (const MdbField& field : fields) nulls.push_back(field.is_null != 0);
    return nulls;
}

ReadTable readLibmdbTable(MdbCatalogEntry* entry) {
    LibmdbTable source(entry);
    MdbTableDef* table = source.table;
    // rowCount comes from the table definition and not from the fetched rows, so tests can compare
    // the two separately.
    ReadTable read{entry->object_name, table->num_rows, {}, {}};
    // A table of 255 columns holds 255 buffers of 1 MiB each while it is read.
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(kLibmdbBindSize));
    std::vector<int> lengths(table->num_cols);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        read.columns.push_back({column->name, std::to_string(column->col_type) + "/" + std::to_string(column->col_size)});
        // mdb_bind_column numbers columns from 1, hence i + 1.
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(table)) {
        const std::vector<bool> nulls = nullsOfFetchedRow(table);
        std::vector<Cell> row;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            // A Yes/No cell is the buffer read as a C string up to its first NUL and is never
            // NULL, so a NULL Yes/No reads as the "0" the writer tests expect.
            if (column->col_type == MDB_BOOL) row.emplace_back(buffers[i].data());
            else if (nulls[i]) row.emplace_back(std::nullopt);
            else row.emplace_back(std::string(buffers[i].data(), static_cast<std::size_t>(lengths[i])));
        }
        // The LibmdbTable destructor frees the definition when this function returns, before the
        // caller moves on to the next catalog entry.
        read.rows.push_back(std::move(row));
    }
    return read;
}

// mdbtools programs -------------------------------------------------------------------------

std::vector<ReadColumn> schemaColumns(const std::string& schema, const std::string& table) {
    // The closing bracket in the search text stops a table name from matching a longer name that
    // begins with it.
    const std::size_t start = schema.find("CREATE TABLE [" + table + "]");
    if (start == std::string::npos) throw std::runtime_error("mdb-schema does not show table " + table);
    // If no ");" follows, find gives npos and substr clamps the count, so the body runs to the end
    // of the schema.
    const std::string body = schema.substr(start, schema.find(");", start) - start);
    // The lookahead leaves each newline unconsumed, so the next column line can begin with it. For
    // example, "\n\t[NOMBRE]\t\tText (50),\n" gives the name NOMBRE and the type "Text (50)"
    // without the trailing comma.
    static const std::regex kColumnLine(R"(\n\t\[([^\]]*)\]\t+([^,\n]*?),?[ \t]*(?=\n))");
    std::vector<ReadColumn> columns;
    for (std::sregex_iterator it(body.begin(), body.end(), kColumnLine), end; it != end; ++it)
        columns.push_back({(*it)[1], (*it)[2]});
    return columns;
}

std::vector<std::vector<Cell>> exportedRows(const std::filesystem::path& file, const std::string& table) {
    const std::string command = std::string("mdb-export -H -Q -d '") + kFieldSeparator + "' -R '" + kRowSeparator +
                                "' -0 '" + kNullMark + "' -T '%Y-%m-%d %H:%M:%S' " + quotedPath(file) + " '" + table + "'";
    std::vector<std::string> lines = split(runCommand(command), kRowSeparator);
    // split always returns a last part after the final row separator. For empty output that part
    // is the only one, so no rows remain.
    lines.pop_back();  // after the last row separator
    std::vector<std::vector<Cell>> rows;
    for (const std::string& line : lines) {
        std::vector<Cell> row;
        for (std::string& field : split(line, kFieldSeparator))
            row.push_back(field == std::string(1, kNullMark) ? Cell{} : Cell{std::move(field)});
        rows.push_back(std::move(row));
    }
    return rows;
}

// mdb-reader ---------------------------------------------------------------------------------

Cell unescapeDumped(const std::string& field) {
    // "\N" marks NULL. Every other field is unescaped, so a one-character text "N" is not mistaken
    // for NULL.
    if (field == "\\N") return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A lone backslash at the end of a field is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char escaped = field[++i];
        // Escaped t, n and r become control characters, and any other escaped character stands for
        // itself. For example, "a\\tb" gives a, a tab, then b, and "\\\\" gives one backslash.
        text += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    return text;
}

}  // namespace

std::string runCommand(const std::string& command) {
    // The unique_ptr closes the pipe if reading throws before the explicit pclose.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
    // release() hands the stream to this pclose so that the deleter does not close it a second
    // time.
    const int status = pclose(pipe.release());
    // The status is the raw value pclose returns, not only the program's exit code.
    if (status != 0) throw std::runtime_error(command + " failed with status " + std::to_string(status));
    return output;
}

std::vector<ReadTable> readWithLibmdb(const std::filesystem::path& file) {
    // mdb_close runs when the handle goes out of scope, also when a later step throws.
    std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(mdb_open(file.c_str(), MDB_NOFLAGS), mdb_close);
    if (!mdb) throw std::runtime_error("libmdb cannot open " + file.string());
    // The date format is set before any table is read, so dates come out as YYYY-MM-DD HH:MM:SS.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_bind_size(mdb.get(), kLibmdbBindSize);
    if (mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr) throw std::runtime_error("libmdb cannot read the catalog");
    std::vector<ReadTable> tables;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // The object-type check skips any non-table entries, and system tables such as MSysObjects
        // are left out, so only user tables are returned, in catalog order.
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) tables.push_back(readLibmdbTable(entry));
    }
    return tables;
}

std::vector<ReadTable> readWithMdbTools(const std::filesystem::path& file) {
    // The schema of the whole file is fetched once, and each table's columns are then cut out of
    // it.
    const std::string schema = runCommand("mdb-schema " + quotedPath(file) + " access");
    std::vector<ReadTable> tables;
    std::istringstream names(runCommand("mdb-tables -1 " + quotedPath(file)));
    for (std::string name; std::getline(names, name);) {
        // stoul parses the leading number of the mdb-count output and ignores the newline after
        // it.
        ReadTable table{name, std::stoul(runCommand("mdb-count " + quotedPath(file) + " '" + name + "'")),
                        schemaColumns(schema, name), exportedRows(file, name)};
        tables.push_back(std::move(table));
    }
    return tables;
}

std::vector<ReadTable> readWithMdbReader(const std::filesystem::path& file) {
    std::istringstream dump(
        runCommand(NODE_PROGRAM " " JET_NODE_DIR "/read_with_mdb_reader.mjs " + quotedPath(file)));
    std::vector<ReadTable> tables;
    for (std::string line; std::getline(dump, line);) {
        std::vector<std::string> fields = split(line, '\t');
        // A "table" line carries the name and the row count, and a "column" line carries the name,
        // type and size. Any other line is a row of the last table named, and its first field is
        // skipped.
        if (fields[0] == "table") {
            tables.push_back({fields.at(1), std::stoul(fields.at(2)), {}, {}});
        } else if (fields[0] == "column") {
            tables.back().columns.push_back({fields.at(1), fields.at(2) + "/" + fields.at(3)});
        } else {
            std::vector<Cell> row;
            // Values start at field 1, so a row line's first field never becomes a cell.
            for (std::size_t i = 1; i < fields.size(); ++i) row.push_back(unescapeDumped(fields[i]));
            tables.back().rows.push_back(std::move(row));
        }
    }
    return tables;
}

}  // namespace jettest
