/*
 * Helpers for the version-chain tests: they build the catalog source from the sorted .cat files,
 * seed scratch databases, dump a database's whole content as text that does not depend on row
 * order, and drive one dispatcher run through a window context. BaseCompletada runs the catalog
 * pass over the seeded database and opens `cn` only if no error was flagged. Corrida points the
 * window at the database and a fresh log, and `pasos` later reads back the progress texts the
 * operator recorded during `corre`.
 */
#include "migrations/CorridaCadena.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/ActualizaVersiones.h"
#include "database/clsBaseDatos.h"

namespace pruebas {

namespace {

// Reads in binary mode so line endings reach the caller unchanged; a file that cannot be opened
// yields an empty string.
std::string LeeArchivo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

}  // namespace

std::string SemillaV58() { return LeeFixture("suite_v58.sql"); }

std::string CatalogoDistribuido() {
    std::vector<std::filesystem::path> archivos;
    for (const auto& entrada : std::filesystem::directory_iterator(CATALOG_SOURCE_DIR)) {
        if (entrada.path().extension() == ".cat") archivos.push_back(entrada.path());
    }
    // directory_iterator gives entries in no set order, so sorting by path keeps the concatenated
    // source the same on every machine.
    std::sort(archivos.begin(), archivos.end());
    std::string fuente;
    for (const auto& archivo : archivos) fuente += LeeArchivo(archivo) + "\n";
    return fuente;
}

// Each table's rows are sorted before they are appended, so two databases with the same tables,
// columns and rows give equal text whatever order the server returns rows in.
std::string Contenido(const testsupport::ScratchDatabase& db) {
    std::string todo;
    std::istringstream tablas(db.query("SHOW TABLES;"));
    for (std::string tabla; std::getline(tablas, tabla);) {
        todo += "== " + tabla + " " + ColumnasDe(db.name(), tabla) + "\n";
        std::istringstream filas(db.query("SELECT * FROM " + tabla + ";"));
        std::vector<std::string> ordenadas;
        for (std::string fila; std::getline(filas, fila);) ordenadas.push_back(fila);
        std::sort(ordenadas.begin(), ordenadas.end());
        for (const std::string& fila : ordenadas) todo += fila + "\n";
    }
    return todo;
}

// Throws when the catalog pass flags an error, so no test goes on with a half-completed database;
// `cn` opens only after success.
BaseCompletada::BaseCompletada(const std::string& ajustes)
    : programa(CatalogoDistribuido()), db(SemillaV58() + ajustes) {
    testsupport::ScriptedOperator operador;
    bool bExisteError = false;
    clsBaseDatos().CrearBaseDeDatos(db.connectionString(), MotorBD::MySql, db.name(), bExisteError, operador, false, 0);
    if (bExisteError) throw std::runtime_error("the catalog pass did not complete " + db.name());
    cn.Open(db.connectionString());
}

Base::Base(const std::string& semilla, bool myisam) : db(semilla) {
    if (myisam) TodoMyISAM(db);
}

void EligeOrigenMySql(frmActIngreso& ventana, const std::string& dsn) {
    controles::Selecciona(ventana.optTipoBD, 1);
    ventana.optTipoBD_Click(1);
    ventana.cmbDSNList.Clear();
    ventana.cmbDSNList.AddItem(dsn);
    ventana.cmbDSNList.ListIndex = 0;
    ventana.cmbDSNList_Click();
}

Corrida::Corrida(const testsupport::ScratchDatabase& db, std::string RutaImagenes) : cadena_(db.connectionString()) {
    ventana.NombreBD = db.name();
    ventana.RutaLog = log.ruta();
    ventana.txtRutaImagenes.Text = std::move(RutaImagenes);
}

bool Corrida::corre(short F, short T) { return corre(F, T, {0}); }

bool Corrida::corre(short F, short T, std::vector<short> tipos) {
    return ActualizaVersiones(ventana, PasosActualizador(), {std::move(tipos), cadena_, F, T, MotorBD::MySql});
}

std::vector<std::string> Corrida::pasos() const {
    std::vector<std::string> versiones;
    const std::string inicio = "Revisando estructura para versión ";
    for (const std::string& texto : operador.progressTexts()) {
        // The catalog pass adds its table's name below the step's text.
        if (texto.rfind(inicio, 0) == 0 && texto.find('\r') == std::string::npos) {
            // Keeps what follows the prefix and drops the text's last three characters, so a text
            // made of the prefix, a version and three trailing characters yields just the version.
            versiones.push_back(texto.substr(inicio.size(), texto.size() - inicio.size() - 3));
        }
    }
    return versiones;
}

std::vector<std::string> Corrida::registros() const { return Encabezados(log); }

}  // namespace pruebas
