#include "proyecto/PruebaProyecto.h"

#include <fstream>
#include <sstream>

namespace pruebas {

// Read line by line: the clinic-annex passes write headings that end in
// "Consultorio Anexo: " without the " :" the other records carry.
std::vector<std::string> EncabezadosBitacora(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::stringstream contenido;
    contenido << archivo.rdbuf();
    const std::string texto = contenido.str();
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
