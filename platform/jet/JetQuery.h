#pragma once
// Answers a SELECT statement (see JetSql.h) from tables held in memory, the way
// Jet does: names and text comparisons ignore letter case, Null matches nothing,
// rows come in stored order unless ORDER BY asks otherwise, DISTINCT rows come
// sorted.

#include <string>

#include "platform/ConnectionBackend.h"
#include "platform/jet/JetDatabase.h"

namespace platform::jet {

// Throws the provider's errors for a statement it cannot parse, a missing table
// or column, or a comparison of a column with a literal of another type.
ResultSet runQuery(const JetDatabase& database, const std::string& sql);

}  // namespace platform::jet
