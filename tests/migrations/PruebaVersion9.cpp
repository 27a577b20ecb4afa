/*
 * Reads the 9.5.2 seed and cuts a statement list at a prefix.
 */
#include "migrations/PruebaVersion9.h"

#include <algorithm>

namespace pruebas {

std::string SemillaV952() { return LeeFixture("suite_v952.sql"); }

std::vector<std::string> Desde(const std::vector<std::string>& sentencias, const std::string& desde) {
    // rfind from position 0 matches only at the start, making this a prefix test; an empty desde
    // matches the first statement.
    auto inicio = std::find_if(sentencias.begin(), sentencias.end(),
                               [&](const std::string& sql) { return sql.rfind(desde, 0) == 0; });
    if (inicio == sentencias.end()) inicio = sentencias.begin();
    return {inicio, sentencias.end()};
}

}  // namespace pruebas
