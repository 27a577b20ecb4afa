/*
 * Builds a complete Jet 4 database in memory, then writes it to disk. writeDatabase checks every
 * name and column type up front. DatabaseImage's constructor lays out page 0, the usage-map rows
 * and the catalog, reserving one catalog row per table. add places each table's definition,
 * long-value and data pages. finish fills the catalog rows with the now-known definition pages and
 * renders the maps. add must run once per table, in the order of the vector the constructor was
 * given, and before finish, since row slots and map rows are matched by position.
 */
#include "JetWriter.h"

#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

#include "JetMemo.h"
#include "JetPages.h"
#include "JetTable.h"
#include "JetValues.h"

// File layout: page 0 the database definition; page 1 the usage-map rows (the free-page map of the
// whole file first, then a used-pages and a free-space map per table; more map pages follow page 2
// when there are many tables); page 2 the definition of MSysObjects, the catalog of tables; the
// catalog's data pages; then per table its definition pages, its long-value pages, its data pages
// and any usage-map pages its maps need. Nothing depends on the time or the machine: the same
// tables give the same bytes.

namespace jetwriter {
namespace {

// Seeded into checkTables' name set, so a user table of this name in any case is refused.
const std::string kCatalogName = "MSysObjects";
constexpr std::uint32_t kCatalogDefinitionPage = 2;
constexpr int kTableObject = 1;
constexpr std::uint32_t kSystemObjectFlags = 0x80000002;
// Both limits are checked in checkColumns before any page is built.
constexpr std::size_t kMaxColumns = 255;

std::runtime_error failure(const std::string& text) { return std::runtime_error(text); }

std::string tableContext(const std::string& table) { return "table '" + table + "'"; }
std::string rowContext(const std::string& table, std::size_t rowIndex) {
    return tableContext(table) + ", row " + std::to_string(rowIndex + 1);
}

void checkColumns(const Table& table) {
    if (table.columns.empty()) throw failure(tableContext(table.name) + ": a table needs at least one column");
    if (table.columns.size() > kMaxColumns)
        throw failure(tableContext(table.name) + ": a table holds at most " + std::to_string(kMaxColumns) + " columns");
    std::set<std::u16string> names;
    for (const Column& column : table.columns) {
        const std::string context = tableContext(table.name) + ", column '" + column.name + "': ";
        try {
            // The name and type messages get the table and column prefixed before they rise again.
            checkName(column.name);
            checkColumnType(column);
        } catch (const std::runtime_error& error) {
            throw failure(context + error.what());
        }
        // Compared by nameKey, so names differing only in ASCII or Latin-1 case count as the same
        // column.
        if (!names.insert(nameKey(column.name)).second) throw failure(context + "a second column of that name");
    }
}

void checkTables(const std::vector<Table>& tables) {
    std::set<std::u16string> names{nameKey(kCatalogName)};
    for (const Table& table : tables) {
        try {
            checkName(table.name);
        } catch (const std::runtime_error& error) {
            throw failure(tableContext(table.name) + ": " + error.what());
        }
        if (!names.insert(nameKey(table.name)).second)
            throw failure(tableContext(table.name) + ": a second table of that name");
        // Columns are checked only once the table's own name has passed.
        checkColumns(table);
    }
}

std::vector<StoredValue> storeRow(const Table& table, std::size_t rowIndex) {
    const std::vector<Value>& row = table.rows[rowIndex];
    // The width is checked before any value is parsed; messages count rows from 1.
    if (row.size() != table.columns.size())
        throw failure(rowContext(table.name, rowIndex) + ": " + std::to_string(row.size()) + " values for " +
                      std::to_string(table.columns.size()) + " columns");
    std::vector<StoredValue> fields;
    for (std::size_t i = 0; i < row.size(); ++i) {
        try {
            fields.push_back(storeValue(table.columns[i], row[i]));
        } catch (const std::runtime_error& error) {
            throw failure(rowContext(table.name, rowIndex) + ", column '" + table.columns[i].name + "': " + error.what());
        }
    }
    return fields;
}

// A table's definition pages, its rows on its data pages and its two usage-map rows.
struct PlacedTable {
    TableLayout layout;
    std::vector<std::uint32_t> definitionPages;
    // Held by pointer because RowPages is built on file_ only when the table is placed.
    std::unique_ptr<RowPages> rows;
    // These two are usage-map row pointers, stored in the definition by finishTable.
    std::uint32_t usedPagesMap = 0;
    std::uint32_t freePagesMap = 0;
};

class DatabaseImage {
public:
    explicit DatabaseImage(const std::vector<Table>& tables);
    void add(const Table& table);
    Bytes finish();

private:
    std::vector<Value> catalogRow(const std::string& name, std::uint32_t definitionPage, bool system) const;
    std::vector<std::uint32_t> reserveDefinition(const TableLayout& layout);
    std::vector<Bytes> encodeRows(const Table& table, const TableLayout& layout);
    void finishTable(PlacedTable& table, std::size_t rowCount);

    PageFile file_;
    // Declared after file_, which it is built on; member order makes file_ exist first.
    RowPages usageMaps_{file_};
    Table catalog_;
    PlacedTable catalogTable_;
    // One reserved row pointer per catalog row, in catalog_.rows order, filled in finish.
    std::vector<std::uint32_t> catalogRows_;
    // Two map rows per user table, used pages then free pages, reserved at construction so they
    // follow the catalog's maps.
    std::vector<std::uint32_t> tableMaps_;
    // Position of the next add, indexing both tableMaps_ and the catalog rows.
    std::size_t tablesAdded_ = 0;
};

// Reserves the pages before the first table's: the catalog's rows take their place now and get the
// page numbers of the tables' definitions when they are known, which does not change their size.
DatabaseImage::DatabaseImage(const std::vector<Table>& tables)
    : catalog_{kCatalogName,
               {{"Id", ColumnType::Long},
                {"ParentId", ColumnType::Long},
                {"Name", ColumnType::Text, 255},
                {"Type", ColumnType::Integer},
                {"Flags", ColumnType::Long},
                {"LvProp", ColumnType::Memo}},
               {}} {
    // Page 0 must be the first page reserved.
    file_.fill(file_.reserve(), databaseDefinitionPage());
    const std::uint32_t wholeFileMap = usageMaps_.reserve(kUsageMapSize);
    usageMaps_.fill(wholeFileMap, usageMap({}, file_));  // no free pages
    // Page 0 and the map page holding the rows above must take pages 0 and 1, and this guards that
    // order before the catalog is placed.
    if (file_.reserve() != kCatalogDefinitionPage) throw std::logic_error("the catalog must start on page 2");

    catalogTable_.layout = layOutTable(kCatalogName, catalog_.columns, true);
    catalogTable_.layout.columns.back().code = kOleCode;  // the table's properties: always NULL here
    catalogTable_.definitionPages = {kCatalogDefinitionPage};
    catalogTable_.usedPagesMap = usageMaps_.reserve(kUsageMapSize);
    catalogTable_.freePagesMap = usageMaps_.reserve(kUsageMapSize);
    // Reserving every table's maps now keeps all map rows together, before any table data.
    for (std::size_t i = 0; i < 2 * tables.size(); ++i) tableMaps_.push_back(usageMaps_.reserve(kUsageMapSize));

    // Row 0 describes the catalog itself.
    catalog_.rows.push_back(catalogRow(kCatalogName, kCatalogDefinitionPage, true));
    // Page 0 is a placeholder; the Id column is a fixed 4-byte Long, so the real page number later
    // gives the same row size.
    for (const Table& table : tables) catalog_.rows.push_back(catalogRow(table.name, 0, false));
    catalogTable_.rows = std::make_unique<RowPages>(file_);
    for (std::size_t i = 0; i < catalog_.rows.size(); ++i)
        catalogRows_.push_back(catalogTable_.rows->reserve(rowSize(catalogTable_.layout, storeRow(catalog_, i))));
}

std::vector<Value> DatabaseImage::catalogRow(const std::string& name, std::uint32_t definitionPage, bool system) const {
    const std::uint32_t flags = system ? kSystemObjectFlags : 0;
    // Values go through storeValue like user rows. Flags is a Long, so the flags are cast to
    // int32: 0x80000002 becomes -2147483646, within parseWhole's range.
    return {std::to_string(definitionPage), "0", name, std::to_string(kTableObject),
            std::to_string(static_cast<std::int32_t>(flags)), std::nullopt};
}

std::vector<std::uint32_t> DatabaseImage::reserveDefinition(const TableLayout& layout) {
    std::vector<std::uint32_t> pages;
    // A definition built with zero row count and map pointers is used only to count pages;
    // finishTable refuses a real one needing a different count.
    const std::size_t count = tableDefinitionPageCount(tableDefinition(layout, 0, 0, 0).size());
    for (std::size_t i = 0; i < count; ++i) pages.push_back(file_.reserve());
    return pages;
}

void DatabaseImage::add(const Table& table) {
    PlacedTable placed;
    placed.layout = layOutTable(table.name, table.columns, false);
    placed.definitionPages = reserveDefinition(placed.layout);
    const std::size_t index = tablesAdded_++;
    // at() throws if more tables are added than the constructor was given.
    placed.usedPagesMap = tableMaps_.at(2 * index);
    placed.freePagesMap = tableMaps_.at(2 * index + 1);

    // encodeRows renders the table's long-value pages before any data row is reserved, so they
    // come first in the file.
    std::vector<Bytes> rows = encodeRows(table, placed.layout);
    placed.rows = std::make_unique<RowPages>(file_);
    for (Bytes& row : rows) {
        const std::uint32_t pointer = placed.rows->reserve(row.size());
        placed.rows->fill(pointer, std::move(row));
    }
    finishTable(placed, rows.size());
    // Offset by one because catalog row 0 is the catalog's own.
    catalog_.rows.at(index + 1) = catalogRow(table.name, placed.definitionPages.front(), false);
}

// Encodes the table's rows, writing the memos that do not fit in their rows on long-value pages.
std::vector<Bytes> DatabaseImage::encodeRows(const Table& table, const TableLayout& layout) {
    // A fresh store per table, rendered once all of the table's rows are encoded.
    LongValues longValues(file_);
    std::vector<Bytes> rows;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        std::vector<StoredValue> fields = storeRow(table, i);
        try {
            // May move memo data out of the fields onto long-value pages; its errors get the row
            // prefixed.
            placeMemos(layout, fields, longValues);
        } catch (const std::runtime_error& error) {
            throw failure(rowContext(table.name, i) + ": " + error.what());
        }
        rows.push_back(encodeRow(layout, fields));
    }
    longValues.render();
    return rows;
}

void DatabaseImage::finishTable(PlacedTable& table, std::size_t rowCount) {
    table.rows->render(table.definitionPages.front());
    // An all-NULL row, the smallest the table can hold, decides which pages count as having free
    // space.
    const std::size_t smallestRow = rowSize(table.layout, std::vector<StoredValue>(table.layout.columns.size()));
    usageMaps_.fill(table.usedPagesMap, usageMap(table.rows->pages(), file_));
    usageMaps_.fill(table.freePagesMap, usageMap(table.rows->pagesWithRoomFor(smallestRow), file_));
    const Bytes definition = tableDefinition(table.layout, static_cast<std::uint32_t>(rowCount), table.usedPagesMap,
                                             table.freePagesMap);
    // The page count was fixed in reserveDefinition; a definition that outgrew it would run past
    // the reserved pages.
    if (tableDefinitionPageCount(definition.size()) != table.definitionPages.size())
        throw std::logic_error("a table definition changed size");
    fillTableDefinition(file_, table.definitionPages, definition);
}

Bytes DatabaseImage::finish() {
    // Runs after every add, when each catalog row carries its table's real definition page.
    for (std::size_t i = 0; i < catalog_.rows.size(); ++i)
        catalogTable_.rows->fill(catalogRows_[i], encodeRow(catalogTable_.layout, storeRow(catalog_, i)));
    finishTable(catalogTable_, catalog_.rows.size());
    // Rendered last, once the catalog's own maps are filled.
    usageMaps_.render(0);
    return file_.bytes();
}

// Writes beside the target and renames, so that a failed write never leaves a partial database
// under the target's name.
void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check lets a failed flush show in the stream state.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw failure("cannot write " + partial.string());
        }
    }
    std::error_code error;
    // rename replaces an existing target.
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw failure("cannot write " + file.string() + ": " + error.message());
    }
}

}  // namespace

void writeDatabase(const std::filesystem::path& file, const std::vector<Table>& tables) {
    // Names and types fail here before any page is built; bad values only surface during add.
    checkTables(tables);
    DatabaseImage image(tables);
    // Same order as the constructor, which matches tables to catalog rows and map rows by
    // position.
    for (const Table& table : tables) image.add(table);
    writeFile(file, image.finish());
}

}  // namespace jetwriter
