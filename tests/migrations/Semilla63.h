#pragma once
// The 6.3 seed database of the tests of the migrations 7.0 to 8.5.

#include <fstream>
#include <sstream>
#include <string>

namespace pruebas {

// The text of tests/fixtures/suite_v63.sql.
inline std::string SemillaV63() {
    std::ifstream archivo(std::string(FIXTURES_DIR) + "/suite_v63.sql", std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

}  // namespace pruebas
