#pragma once
// A Jet database's user tables held in memory: what the catalog provider
// answers its queries from. Read once when the provider opens the file.

#include <optional>
#include <string>
#include <vector>

#include "platform/ConnectionBackend.h"

namespace platform::jet {

struct JetTable {
    std::string name;
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;  // in the file's stored order
};

struct JetDatabase {
    std::vector<JetTable> tables;

    // Jet names are case-insensitive; nullptr when there is no such table.
    const JetTable* findTable(const std::string& name) const;
};

// Position of the column named `name` (any letter case) in `table`.
std::optional<std::size_t> findColumn(const JetTable& table, const std::string& name);

}  // namespace platform::jet
