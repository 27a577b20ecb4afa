/*
 * Builds the byte images of a table for writing a Jet file. layOutTable places each column either
 * in the row's fixed area or among the variable columns, and the resulting TableLayout feeds
 * rowSize, encodeRow and tableDefinition. rowSize computes exactly the length encodeRow produces
 * from the same layout and fields, so the two must change together.
 */
#include "JetTable.h"

#include <algorithm>

namespace jetwriter {
namespace {

constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
// 63 is just past the 4-byte free-pages map written at offset 59; column entries start there.
constexpr std::size_t kColumnsStart = 63;  // with no indexes
constexpr std::size_t kColumnEntrySize = 25;
constexpr std::uint8_t kFixedLengthFlag = 0x01;
constexpr std::uint8_t kUpdatableFlag = 0x02;
constexpr std::uint16_t kGeneralSortOrder = 0x409;
constexpr std::uint16_t kEndOfList = 0xFFFF;

// One bit per column, rounded up to whole bytes: 9 columns need (9 + 7) / 8 = 2 bytes.
std::size_t nullMaskSize(const TableLayout& layout) { return (layout.columns.size() + 7) / 8; }

// The column number is written at both offset 5 and offset 9, only text and memo columns get a
// sort order, and unwritten bytes stay zero.
Bytes columnEntry(const ColumnLayout& column) {
    Bytes entry(kColumnEntrySize);
    put8(entry, 0, column.code);
    put16(entry, 5, column.number);
    put16(entry, 7, column.varIndex);
    put16(entry, 9, column.number);
    if (column.code == kTextCode || column.code == kMemoCode) put16(entry, 11, kGeneralSortOrder);
    put8(entry, 15, static_cast<std::uint8_t>((column.fixed ? kFixedLengthFlag : 0) | kUpdatableFlag));
    put16(entry, 21, column.fixedOffset);
    put16(entry, 23, column.length);
    return entry;
}

}  // namespace

// Columns are numbered in input order. Variable columns are numbered separately from 0, so a text
// column after two fixed ones gets varIndex 0. A text column of size 50 gets length 100, two bytes
// per character.
TableLayout layOutTable(const std::string& name, const std::vector<Column>& columns, bool system) {
    TableLayout layout{name, system, {}, 0, 0};
    for (const Column& column : columns) {
        ColumnLayout placed{column.name, typeCode(column.type), static_cast<std::uint16_t>(layout.columns.size())};
        placed.fixed = isFixedLength(column.type);
        if (placed.fixed) {
            placed.fixedOffset = static_cast<std::uint16_t>(layout.fixedAreaSize);
            placed.length = static_cast<std::uint16_t>(fixedLength(column.type));
            layout.fixedAreaSize += placed.length;
        } else {
            placed.varIndex = static_cast<std::uint16_t>(layout.varCount++);
            placed.length = static_cast<std::uint16_t>(column.type == ColumnType::Text ? 2 * column.size : 0);
        }
        layout.columns.push_back(placed);
    }
    return layout;
}

std::size_t rowSize(const TableLayout& layout, const std::vector<StoredValue>& fields) {
    // The column-count word, the fixed area and the null mask are always present; absent fixed
    // columns still take their space.
    std::size_t size = 2 + layout.fixedAreaSize + nullMaskSize(layout);
    if (layout.varCount == 0) return size;
    // Adds the end-of-data word, one offset per variable column and the variable count; only
    // present variable values add data bytes.
    size += 2 + 2 * layout.varCount + 2;
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (!layout.columns[i].fixed && fields[i].present) size += fields[i].data.size();
    return size;
}

Bytes encodeRow(const TableLayout& layout, const std::vector<StoredValue>& fields) {
    Bytes row;
    append16(row, static_cast<std::uint16_t>(layout.columns.size()));
    // Zero-fills the fixed area, so an absent fixed column leaves zeros at its offset.
    row.resize(2 + layout.fixedAreaSize);
    std::vector<std::uint16_t> varOffsets;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const ColumnLayout& column = layout.columns[i];
        if (column.fixed) {
            if (fields[i].present) std::ranges::copy(fields[i].data, row.begin() + 2 + column.fixedOffset);
            continue;
        }
        // Each variable column records where its data starts even when absent, so an absent
        // value's offset equals the next one and its length is zero.
        varOffsets.push_back(static_cast<std::uint16_t>(row.size()));
        if (fields[i].present) append(row, fields[i].data);
    }
    if (layout.varCount > 0) {
        // The end-of-data offset lets the last variable column's length be found the same way as
        // the others'.
        append16(row, static_cast<std::uint16_t>(row.size()));
        for (auto offset = varOffsets.rbegin(); offset != varOffsets.rend(); ++offset) append16(row, *offset);
        append16(row, static_cast<std::uint16_t>(layout.varCount));
    }
    const std::size_t mask = row.size();
    row.resize(mask + nullMaskSize(layout));
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (fields[i].present) row[mask + i / 8] = static_cast<std::uint8_t>(row[mask + i / 8] | 1u << (i % 8));
    return row;
}

Bytes tableDefinition(const TableLayout& layout, std::uint32_t rowCount, std::uint32_t usedPagesMap,
                      std::uint32_t freePagesMap) {
    const auto columnCount = static_cast<std::uint16_t>(layout.columns.size());
    Bytes definition(kColumnsStart);
    // Header fields go at fixed offsets into the zeroed 63-byte block; the column entries, then
    // the length-prefixed names, follow it.
    put32(definition, 16, rowCount);
    put8(definition, 40, layout.system ? kSystemTable : kUserTable);
    put16(definition, 41, columnCount);  // most columns a row has ever had
    put16(definition, 43, static_cast<std::uint16_t>(layout.varCount));
    put16(definition, 45, columnCount);
    put32(definition, 47, 0);  // logical indexes
    put32(definition, 51, 0);  // index entries
    put32(definition, 55, usedPagesMap);
    put32(definition, 59, freePagesMap);
    for (const ColumnLayout& column : layout.columns) append(definition, columnEntry(column));
    for (const ColumnLayout& column : layout.columns) {
        const Bytes name = toJetText(column.name);
        append16(definition, static_cast<std::uint16_t>(name.size()));
        append(definition, name);
    }
    append16(definition, kEndOfList);  // no long-value column usage maps follow
    // Written last, once the size is known: the definition's length excluding its first 8 bytes.
    put32(definition, 8, static_cast<std::uint32_t>(definition.size() - 8));
    return definition;
}

}  // namespace jetwriter
