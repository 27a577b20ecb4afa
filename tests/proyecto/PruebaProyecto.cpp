#include "proyecto/PruebaProyecto.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pruebas {

namespace {

std::string LeeArchivo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

}  // namespace

std::string Semilla(const std::string& archivo) { return LeeArchivo(std::string(FIXTURES_DIR) + "/" + archivo); }

std::string CatalogoDistribuido() {
    std::vector<std::filesystem::path> archivos;
    for (const auto& entrada : std::filesystem::directory_iterator(CATALOG_SOURCE_DIR)) {
        if (entrada.path().extension() == ".cat") archivos.push_back(entrada.path());
    }
    std::sort(archivos.begin(), archivos.end());
    std::string fuente;
    for (const auto& archivo : archivos) fuente += LeeArchivo(archivo) + "\n";
    return fuente;
}

std::vector<std::string> EncabezadosBitacora(const std::string& ruta) {
    const std::string texto = LeeArchivo(ruta);
    std::vector<std::string> lineas;
    size_t inicio = 0;
    for (size_t fin; (fin = texto.find("\r\n", inicio)) != std::string::npos; inicio = fin + 2) {
        lineas.push_back(texto.substr(inicio, fin - inicio));
    }
    std::vector<std::string> encabezados;
    for (size_t i = 1; i < lineas.size(); i += 3) encabezados.push_back(lineas[i]);
    return encabezados;
}

}  // namespace pruebas
