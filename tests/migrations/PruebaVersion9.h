#pragma once
// What the tests of the 9.6 to 9.9.3 migrations and steps share: the 9.5.2
// seed, a fixed clock, and the statements a recording SQL Server saw.

#include <string>
#include <vector>

#include "platform/Variant.h"

namespace pruebas {

// The text of tests/fixtures/suite_v952.sql.
std::string SemillaV952();

// The clock stands at 2024-03-15 10:20:30 while the object lives.
class RelojFijo {
public:
    static constexpr platform::DateTime kAhora{2024, 3, 15, 10, 20, 30};
    RelojFijo();
    ~RelojFijo();
    RelojFijo(const RelojFijo&) = delete;
    RelojFijo& operator=(const RelojFijo&) = delete;
};

// The statements from the first that starts with `desde` on (all when none does).
std::vector<std::string> Desde(const std::vector<std::string>& sentencias, const std::string& desde);

class Bitacora;
// The log's records as "Error en X :<number>", in order.
std::vector<std::string> Encabezados(const Bitacora& log);

}  // namespace pruebas
