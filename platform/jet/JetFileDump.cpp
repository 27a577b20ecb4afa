/*
 * Walks a Jet file through libmdb and replays its user tables into a DumpWriter. dumpJetFile reads
 * the table catalog, and writeTable announces each table with its columns, then fetches its rows.
 * writeCurrentRow cracks each fetched row again so that writeField and writeValue can write its
 * fields in column order. Field offsets index into the handle's pg_buf, the page the last fetch
 * left loaded, so a row's fields are written before the next fetch. Any false return aborts the
 * whole dump, and finish is reached only after every table has succeeded.
 */
#include "platform/jet/JetFileDump.h"

// glib first: mdbtools.h includes it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::jet {

namespace {

constexpr int kRowOffsetMask = 0x1fff;  // the bits of a row offset that are not flags

// These deleters let unique_ptr release the libmdb handle, the table definition and glib strings
// on every return path, including early false returns.
struct HandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
struct GFreer {
    void operator()(void* memory) const { g_free(memory); }
};
using GChars = std::unique_ptr<char, GFreer>;

MdbColumn* columnAt(MdbTableDef* table, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
}

std::vector<DumpColumn> describeColumns(MdbTableDef* table) {
    std::vector<DumpColumn> columns;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const MdbColumn* column = columnAt(table, i);
        columns.push_back(DumpColumn{column->name, static_cast<std::uint8_t>(column->col_type),
                                     static_cast<std::uint32_t>(column->col_size)});
    }
    return columns;
}

// The string is owned from here even when writing fails; a null string from libmdb yields false
// and so ends the dump.
bool writeOwnedText(DumpWriter& out, char* text) {
    GChars owned(text);
    return owned && out.field(owned.get());
}

// libmdb cuts a memo's text at its bind size: make room for this memo's text in
// UTF-8, which takes at most two bytes per stored byte.
void makeRoomForMemo(MdbHandle* mdb, const char* field, std::size_t size) {
    constexpr std::size_t kLengthMask = 0x3fffffff;  // the top bits of a memo's length are flags
    if (size < 4) return;
    std::size_t length = 0;
    // The first four bytes of the memo field, read little-endian, hold its stored length together
    // with the flag bits.
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(field[i]);
    // A stored length of 5000 asks for the larger of MDB_BIND_SIZE and 10001. A shorter memo
    // lowers the bind size again, never below MDB_BIND_SIZE, so each memo sizes it for itself.
    mdb_set_bind_size(mdb, std::max<std::size_t>(MDB_BIND_SIZE, (length & kLengthMask) * 2 + 1));
}

// A field that is present, whose bytes lie within the current page.
bool writeValue(MdbHandle* mdb, MdbColumn* column, const MdbField& field, DumpWriter& out) {
    const auto start = static_cast<std::size_t>(field.start);
    const auto size = static_cast<std::size_t>(field.siz);
    char* page = reinterpret_cast<char*>(mdb->pg_buf);
    switch (column->col_type) {
        case MDB_TEXT:
            if (size == 0) return out.field("");
            return writeOwnedText(out, mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_TEXT, field.siz));
        case MDB_MEMO:
            makeRoomForMemo(mdb, page + start, size);
            return writeOwnedText(out, mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_MEMO, field.siz));
        case MDB_NUMERIC:
            // A numeric field shorter than 17 bytes, or a GUID shorter than 16, is refused rather
            // than read past its end.
            if (size < 17) return false;
            return writeOwnedText(out, mdb_numeric_to_string(mdb, field.start, column->col_scale, column->col_prec));
        case MDB_REPID:
            if (size < 16) return false;
            return writeOwnedText(out, mdb_uuid_to_string(mdb->pg_buf, field.start));
        case MDB_OLE: {
            // mdb_ole_read_full reads the value that the column's cur_value fields point at, so
            // they are set from this field first. A null result is written as an empty field, not
            // as Null.
            column->cur_value_start = field.start;
            column->cur_value_len = field.siz;
            std::size_t oleSize = 0;
            GChars ole(static_cast<char*>(mdb_ole_read_full(mdb, column, &oleSize)));
            return ole ? out.field(std::string_view(ole.get(), oleSize)) : out.field("");
        }
        default: return out.field(std::string_view(page + start, size));
    }
}

bool writeField(MdbHandle* mdb, MdbColumn* column, const MdbField& field, DumpWriter& out) {
    // Yes/No lives in the row's null mask alone: a set bit is Yes.
    if (column->col_type == MDB_BOOL) return out.field(field.is_null ? std::string_view("\0", 1) : "\1");
    if (field.is_null) return out.nullField();
    const auto pageSize = static_cast<long>(mdb->fmt->pg_size);
    // This check comes before writeValue touches the page. A start of 4000 with a size of 200 on a
    // 4096-byte page fails, as does any negative start or size.
    if (field.start < 0 || field.siz < 0 || static_cast<long>(field.start) + field.siz > pageSize) return false;
    return writeValue(mdb, column, field, out);
}

// The row mdb_fetch_row has just read, cracked again to see its null mask.
bool writeCurrentRow(MdbHandle* mdb, MdbTableDef* table, std::vector<MdbField>& fields, DumpWriter& out) {
    int start = 0;
    std::size_t size = 0;
    // The fetch has already moved cur_row past the row it read, so that row is cur_row - 1; a
    // cur_row of 0 is refused.
    if (table->cur_row == 0 || mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0)
        return false;
    start &= kRowOffsetMask;
    // The masked offset plus the row's size must stay within the page before libmdb cracks it.
    if (size > static_cast<std::size_t>(mdb->fmt->pg_size) - static_cast<std::size_t>(start)) return false;
    // A row written before columns were added holds fewer columns; libmdb reads those as Null.
    if (mdb_crack_row(table, start, size, fields.data()) < 0) return false;
    // Fields are placed by their own column number. An out-of-range number, or a column left
    // without a field, ends the dump; when two fields share a column, the later one wins.
    std::vector<const MdbField*> byColumn(table->num_cols, nullptr);
    for (const MdbField& field : fields) {
        if (field.colnum < 0 || static_cast<unsigned>(field.colnum) >= table->num_cols) return false;
        byColumn[static_cast<unsigned>(field.colnum)] = &field;
    }
    if (!out.beginRow()) return false;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        if (!byColumn[i] || !writeField(mdb, columnAt(table, i), *byColumn[i], out)) return false;
    }
    return true;
}

bool writeTable(MdbHandle* mdb, MdbCatalogEntry* entry, DumpWriter& out) {
    std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get())) return false;
    // A table with no columns, or with more than MDB_MAX_COLS, fails the dump.
    if (table->num_cols == 0 || table->num_cols > MDB_MAX_COLS) return false;
    if (!out.beginTable(table->name, describeColumns(table.get()))) return false;
    mdb_rewind_table(table.get());
    // One field slot per column, reused for every row of the table.
    std::vector<MdbField> fields(table->num_cols);
    while (mdb_fetch_row(table.get())) {
        if (!writeCurrentRow(mdb, table.get(), fields, out)) return false;
    }
    return true;
}

}  // namespace

bool dumpJetFile(const std::string& path, DumpWriter& out) {
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    // Only table entries are read, and system tables are skipped below. The first table that fails
    // stops the dump without calling finish.
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) return false;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        if (!writeTable(mdb.get(), entry, out)) return false;
    }
    return out.finish();
}

}  // namespace platform::jet
