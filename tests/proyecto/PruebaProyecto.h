#pragma once
// What the companion-database tests share: their seed databases, the shipped
// catalog's sources, and the run's log read back line by line.

#include <string>
#include <vector>

namespace pruebas {

// The text of a fixture of tests/fixtures ("proyecto_administrador.sql").
std::string Semilla(const std::string& archivo);

// The shipped catalog's sources, in the order the build reads them.
std::string CatalogoDistribuido();

// The log's second lines (heading and number), in order; none when no file was written.
std::vector<std::string> EncabezadosBitacora(const std::string& ruta);

}  // namespace pruebas
