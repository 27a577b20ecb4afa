// Every table that the version migrations and their steps name is spelled as
// the catalog spells it: a server with case-sensitive table names finds no
// table under another spelling.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CatalogSource.h"

namespace {

namespace fs = std::filesystem;

std::string Minusculas(std::string texto) {
    for (char& c : texto) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

std::set<std::string> TablasDelCatalogo() {
    catalogsource::Catalog catalogo;
    for (const auto& entrada : fs::directory_iterator(CATALOG_SOURCE_DIR)) {
        if (entrada.path().extension() != ".cat") continue;
        std::ifstream fuente(entrada.path());
        catalogsource::readSource(fuente, entrada.path().filename().string(), catalogo);
    }
    std::set<std::string> nombres;
    for (const auto& tabla : catalogo.tables) nombres.insert(tabla.name);
    return nombres;
}

// Each table name written in the sources under the folders given, with the first file that writes it.
std::map<std::string, std::string> TablasNombradas(std::initializer_list<const char*> carpetas) {
    const fs::path raiz = fs::path(CATALOG_SOURCE_DIR).parent_path();
    const std::regex nombre(R"(\btbl[A-Za-z0-9_]+)");
    std::map<std::string, std::string> nombradas;
    for (const char* carpeta : carpetas) {
        for (const auto& entrada : fs::recursive_directory_iterator(raiz / carpeta)) {
            const auto extension = entrada.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream archivo(entrada.path());
            std::stringstream texto;
            texto << archivo.rdbuf();
            const std::string fuente = texto.str();
            for (std::sregex_iterator it(fuente.begin(), fuente.end(), nombre), fin; it != fin; ++it) {
                const std::string tabla = it->str();
                if (tabla.back() == '_') continue;  // a prefix ("tblAC_"), not a table
                nombradas.emplace(tabla, fs::relative(entrada.path(), raiz).string());
            }
        }
    }
    return nombradas;
}

// Tables that the migrations drop: the catalog must not hold them, or each pass would create them again.
// The tblActualizacion tables are the run's own, kept only while a run needs them.
const std::set<std::string> kTablasRetiradas = {
    "tblActualizacionEnCurso", "tblActualizacionModificadores", "tblActualizacionRenPedidos",
    "tblAvisos",               "tblBitacoraRem", "tblDefAsientos", "tblDefSegmentos", "tblListasSeleccionables",
    "tblModifComanda",         "tblObsoletos",   "tblPedidosRest", "tblSegmentos",
};

TEST(NombresTablas, EveryTableTheMigrationsNameIsSpelledAsInTheCatalog) {
    const std::set<std::string> catalogo = TablasDelCatalogo();
    ASSERT_GT(catalogo.size(), 100u);
    std::map<std::string, std::string> porMinusculas;
    for (const std::string& tabla : catalogo) porMinusculas.emplace(Minusculas(tabla), tabla);

    const auto nombradas = TablasNombradas({"migrations", "console"});
    ASSERT_GT(nombradas.size(), 100u);
    for (const auto& [tabla, archivo] : nombradas) {
        if (catalogo.count(tabla)) continue;
        const auto parecida = porMinusculas.find(Minusculas(tabla));
        if (kTablasRetiradas.count(tabla)) {
            EXPECT_EQ(parecida, porMinusculas.end()) << tabla << " is dropped, yet the catalog holds it";
        } else if (parecida != porMinusculas.end()) {
            ADD_FAILURE() << archivo << " writes " << tabla << "; the catalog spells it " << parecida->second;
        } else {
            ADD_FAILURE() << archivo << " names " << tabla << ", which the catalog does not hold";
        }
    }
}

TEST(NombresTablas, TheDroppedTablesAreStillNamedByAMigration) {
    const auto nombradas = TablasNombradas({"migrations", "console"});
    for (const std::string& tabla : kTablasRetiradas) EXPECT_TRUE(nombradas.count(tabla)) << tabla;
}

}  // namespace
