#include "migrations/PruebaVersion9.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "migrations/PruebaMigracion.h"
#include "platform/Clock.h"

namespace pruebas {

std::string SemillaV952() {
    std::ifstream archivo(std::string(FIXTURES_DIR) + "/suite_v952.sql", std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

RelojFijo::RelojFijo() {
    platform::setClockForTests([] { return kAhora; });
}

RelojFijo::~RelojFijo() { platform::setClockForTests({}); }

std::vector<std::string> Desde(const std::vector<std::string>& sentencias, const std::string& desde) {
    auto inicio = std::find_if(sentencias.begin(), sentencias.end(),
                               [&](const std::string& sql) { return sql.rfind(desde, 0) == 0; });
    if (inicio == sentencias.end()) inicio = sentencias.begin();
    return {inicio, sentencias.end()};
}

std::vector<std::string> Encabezados(const Bitacora& log) {
    std::vector<std::string> encabezados;
    for (const Registro& registro : log.registros()) {
        encabezados.push_back(registro.encabezado + std::to_string(registro.numero));
    }
    return encabezados;
}

}  // namespace pruebas
