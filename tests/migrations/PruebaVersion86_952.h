#pragma once
// What the tests of the migrations and steps 8.6 to 9.5.2 share: the 8.5
// seed database, the log's records as "heading number" texts, a fixed clock.

#include <string>
#include <vector>

#include "migrations/PruebaMigracion.h"
#include "platform/Variant.h"

namespace pruebas {

// The text of tests/fixtures/suite_v85.sql.
std::string SemillaV85();

// Each record of the log as "<heading><number>", in order.
std::vector<std::string> Encabezados(const Bitacora& log);

// While it lives, the clock reads the moment given (date literals carry its time).
class RelojFijo {
public:
    explicit RelojFijo(const platform::DateTime& momento);
    ~RelojFijo();
    RelojFijo(const RelojFijo&) = delete;
    RelojFijo& operator=(const RelojFijo&) = delete;
};

}  // namespace pruebas
