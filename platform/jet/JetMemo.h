#pragma once
// Memo values: kept in the row when the row still fits on a page, otherwise on
// long-value (LVAL) pages of their own.

#include <vector>

#include "JetPages.h"
#include "JetTable.h"

namespace jetwriter {

// The long-value pages of one table.
class LongValues {
public:
    explicit LongValues(PageFile& file) : rows_(file) {}

    // Stores the memo text on long-value pages and returns the memo field that points at it:
    // one long-value row when the text fits on a page, else a chain of rows, each starting
    // with the pointer to the next.
    Bytes store(const Bytes& text);
    void render() const { rows_.render(kLongValueOwner); }

private:
    RowPages rows_;
};

// Turns the memo texts among a row's fields into memo fields: in the row while the row fits on a
// page, the longest out to long-value pages when it does not. Throws std::runtime_error when the
// row is too long even so.
void placeMemos(const TableLayout& layout, std::vector<StoredValue>& fields, LongValues& longValues);

}  // namespace jetwriter
