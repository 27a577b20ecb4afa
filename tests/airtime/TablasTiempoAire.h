#pragma once
// The airtime tables of a main database as the catalog pass creates them on
// MySQL from the shipped catalog source: each table with the column types of
// the MySQL type map and its indices.

#include <string>
#include <vector>

namespace testsupport {

// The SQL text that creates every table the airtime refresh reads or writes,
// except those named in `sinTablas`.
std::string TablasTiempoAireMySQL(const std::vector<std::string>& sinTablas = {});

}  // namespace testsupport
