#include "migrations/PruebaVersion86_952.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"

namespace pruebas {

namespace {

std::string LeeTexto(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

}  // namespace

std::string SemillaV85() { return LeeTexto(std::string(FIXTURES_DIR) + "/suite_v85.sql"); }

std::vector<std::string> Encabezados(const Bitacora& log) {
    std::vector<std::string> encabezados;
    for (const Registro& registro : log.registros()) {
        encabezados.push_back(registro.encabezado + std::to_string(registro.numero));
    }
    return encabezados;
}

RelojFijo::RelojFijo(const platform::DateTime& momento) {
    platform::setClockForTests([momento] { return momento; });
}

RelojFijo::~RelojFijo() { platform::setClockForTests({}); }

}  // namespace pruebas
