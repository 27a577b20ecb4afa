#pragma once
// What the companion-database tests share beside the chain tests' helpers
// (LeeFixture, CatalogoDistribuido): the run's log read back line by line.

#include <string>
#include <vector>

#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"

namespace pruebas {

// The log's second lines (heading and number), in order; none when no file was written.
std::vector<std::string> EncabezadosBitacora(const std::string& ruta);

}  // namespace pruebas
