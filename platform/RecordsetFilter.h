#pragma once
// A Recordset's Filter criteria as ADO reads them: comparisons of a field
// with a value, joined by AND and OR, grouped with parentheses:
//   NOMBRE='value'   KEY_NAME <> 'PRIMARY'   VER >= 500   F < #2024-01-31#
//   NAME LIKE 'tbl*'   (A = 1 OR A = 2) AND B = 'x'   C = NULL
// Values are compared as they are, never turned into code; texts compare
// without regard to letter case, as ADO's filter does. A quote inside a
// quoted value ends it only where the value can end (before AND, OR, ")" or
// the end), so a name holding a quote cannot break the criteria.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ConnectionBackend.h"
#include "platform/Variant.h"

namespace platform {

class RecordsetFilter {
public:
    // Raises 3001 for criteria it cannot read and 3265 for an unknown field.
    static RecordsetFilter parse(std::string_view criteria, const std::vector<ColumnInfo>& columns);

    bool matches(const std::vector<Variant>& row) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

// Case-insensitive text comparison (ASCII and the accented Latin letters).
int compareTextIgnoringCase(std::string_view a, std::string_view b);

// The order Sort gives two values: Null first, numbers by value, dates by
// date, anything else as text without regard to case.
int compareValues(const Variant& a, const Variant& b);

}  // namespace platform
