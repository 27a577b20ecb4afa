#pragma once
// How a table's columns sit in its table definition and in its rows.

#include <cstdint>
#include <string>
#include <vector>

#include "JetFormat.h"
#include "JetValues.h"

namespace jetwriter {

struct ColumnLayout {
    std::string name;
    TypeCode code;
    std::uint16_t number = 0;
    bool fixed = true;
    std::uint16_t fixedOffset = 0;  // within the row's fixed area (fixed columns)
    std::uint16_t varIndex = 0;     // within the row's offset table (variable columns)
    std::uint16_t length = 0;       // bytes; 0 for Yes/No and Memo
};

struct TableLayout {
    std::string name;
    bool system = false;
    std::vector<ColumnLayout> columns;
    std::size_t fixedAreaSize = 0;
    std::size_t varCount = 0;
};

// Fixed columns take the fixed area in column order; text and memo columns are variable.
TableLayout layOutTable(const std::string& name, const std::vector<Column>& columns, bool system);

// Row: column count u16, fixed area, variable data, end of data u16, variable offsets last to
// first u16, variable count u16, null mask (bit set = value present; for Yes/No, the value).
// fields hold each column's stored bytes as they go into the row (a memo with its 12-byte header).
std::size_t rowSize(const TableLayout& layout, const std::vector<StoredValue>& fields);
Bytes encodeRow(const TableLayout& layout, const std::vector<StoredValue>& fields);

// The table definition as if on one long page, its first 8 bytes left for the page header.
// No indexes.
Bytes tableDefinition(const TableLayout& layout, std::uint32_t rowCount, std::uint32_t usedPagesMap,
                      std::uint32_t freePagesMap);

}  // namespace jetwriter
