/*
 * Looks up tables and columns of the in-memory database by name, ignoring letter case; when two
 * names match, the first in stored order wins.
 */
#include "platform/jet/JetDatabase.h"

#include "platform/jet/JetText.h"

namespace platform::jet {

const JetTable* JetDatabase::findTable(const std::string& name) const {
    for (const JetTable& table : tables) {
        if (equalIgnoringCase(table.name, name)) return &table;
    }
    return nullptr;
}

std::optional<std::size_t> findColumn(const JetTable& table, const std::string& name) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (equalIgnoringCase(table.columns[i].name, name)) return i;
    }
    return std::nullopt;
}

}  // namespace platform::jet
