/*
 * Builds MySQL statements that create a fixed list of airtime tables from the main catalog source.
 * The catalog is read once; each listed table is found by exact name and turned into one CREATE
 * TABLE, whose column types come from clsBaseDatos::TipoCampoMySQL, plus one CREATE INDEX per
 * index. Tables named in sinTablas are skipped, and a listed table missing from the catalog
 * throws.
 */
#include "TablasTiempoAire.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "CatalogSource.h"
#include "database/clsBaseDatos.h"

namespace testsupport {
namespace {

// Tables are emitted in this order.
const char* const kTablasTiempoAire[] = {
    "tblParametrosGenerales", "tblEmpresasTA",   "tblMontosTA",     "tblCatArticulos", "tblCodArticuloExtra",
    "tblCatAgrupacionArt",    "tblGpoArticulos", "tblUndCosPreArt", "tblPrecios",      "tblPrecVolum",
    "tblImpuestos",
};

catalogsource::Catalog CatalogoPrincipal() {
    // CATALOG_SOURCE_DIR is a compile-time definition.
    const std::string ruta = std::string(CATALOG_SOURCE_DIR) + "/10-principal.cat";
    std::ifstream fuente(ruta);
    if (!fuente) throw std::runtime_error("cannot read " + ruta);
    catalogsource::Catalog catalogo;
    catalogsource::readSource(fuente, ruta, catalogo);
    return catalogo;
}

// The type code the pass uses: the names it keeps for long texts and pictures win over the catalog's code.
short TipoCampo(const catalogsource::Column& campo) {
    // These name prefixes take precedence over the catalog's own type code.
    if (campo.name.starts_with("XML_")) return 14;
    if (campo.name.starts_with("IMGBIT_")) return 15;
    return static_cast<short>(campo.tipo);
}

std::string CreaTabla(const catalogsource::Table& tabla) {
    std::string definiciones;
    for (const auto& campo : tabla.columns) {
        definiciones +=
            "," + campo.name + " " + clsBaseDatos::TipoCampoMySQL(TipoCampo(campo), static_cast<short>(campo.valor));
    }
    // substr(1) drops the comma that precedes the first definition.
    std::string sql = "CREATE TABLE IF NOT EXISTS " + tabla.name + " (" + definiciones.substr(1) + ");\n";
    for (const auto& indice : tabla.indices) {
        std::string columnas;
        for (const auto& columna : indice.columns) columnas += "," + columna;
        sql += std::string("CREATE") + (indice.unica ? " UNIQUE" : "") + " INDEX " + indice.name + " ON " + tabla.name +
               " (" + columnas.substr(1) + ");\n";
    }
    return sql;
}

}  // namespace

std::string TablasTiempoAireMySQL(const std::vector<std::string>& sinTablas) {
    const catalogsource::Catalog catalogo = CatalogoPrincipal();
    std::string sql;
    for (const std::string nombre : kTablasTiempoAire) {
        if (std::ranges::find(sinTablas, nombre) != sinTablas.end()) continue;
        // Exact, case-sensitive match on the table name.
        auto tabla = std::ranges::find(catalogo.tables, nombre, &catalogsource::Table::name);
        if (tabla == catalogo.tables.end()) throw std::runtime_error("the catalog lacks " + nombre);
        sql += CreaTabla(*tabla);
    }
    return sql;
}

}  // namespace testsupport
