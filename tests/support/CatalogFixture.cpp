/*
 * Builds a test's own program folder: a fresh temporary folder receives the Jet catalog file
 * written from catalog source text, and RutaAplicacion points at it until the fixture is
 * destroyed. The text is dedented, parsed by catalogsource::readSource and written through
 * jetwriter::writeDatabase. writeSharedCatalog routes the writing through sharedValue, so the
 * bytes for one source can be produced once and copied into each folder. The constructor switches
 * RutaAplicacion only after the file is written, and the destructor restores the previous value
 * before removing the folder.
 */
#include "support/CatalogFixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "CatalogSource.h"
#include "database/modPrincipal.h"
#include "support/SharedCache.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Finds the shortest leading run of spaces and tabs among the non-blank lines and cuts that many
// characters off each line. Spaces and tabs count as one character each, blank lines come out
// empty, and every line ends with a newline. For "  a\n    b" the indent is 2, which gives "a\n
// b\n".
std::string withoutCommonIndent(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size_t indent = std::string::npos;
    for (const std::string& line : lines) {
        if (!isBlankLine(line)) indent = std::min(indent, line.find_first_not_of(" \t"));
    }
    std::string out;
    for (const std::string& line : lines) out += (isBlankLine(line) ? "" : line.substr(indent)) + "\n";
    return out;
}

// mkdtemp replaces the six X's in place and creates the folder, so the pattern buffer must be
// writable and afterwards names the new folder.
fs::path newFolder() {
    std::string pattern = (fs::temp_directory_path() / "programa-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a program folder in /tmp");
    return pattern;
}

}  // namespace

void writeCatalog(const fs::path& file, std::string_view catalogSource) {
    catalogsource::Catalog catalog;
    std::istringstream in(withoutCommonIndent(catalogSource));
    catalogsource::readSource(in, "test catalog", catalog);
    jetwriter::writeDatabase(file, catalogsource::catalogTables(catalog));
}

namespace {

// The catalog file of a source many tests write alike (the shipped catalog),
// written once for the test command (SharedCache.h).
void writeSharedCatalog(const fs::path& file, std::string_view catalogSource) {
    // The key is prefixed so that catalog bytes get their own cache entry apart from other values
    // keyed on the same text. The compute writes into this fixture's folder and reads the bytes
    // back.
    const std::string bytes = sharedValue("catalog file\n" + std::string(catalogSource), [&] {
        writeCatalog(file, catalogSource);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream written;
        written << in.rdbuf();
        return written.str();
    });
    // When compute just ran, the file is already here; when the bytes came from the cache, they
    // are copied in.
    if (fs::exists(file)) return;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// previousFolder_ is captured before RutaAplicacion changes so the destructor can restore it.
CatalogFixture::CatalogFixture(std::string_view catalogSource) : folder_(newFolder()), previousFolder_(RutaAplicacion) {
    try {
        writeSharedCatalog(catalogFile(), catalogSource);
    } catch (...) {
        // A destructor does not run when the constructor throws, so the fresh folder is removed
        // here before rethrowing.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
    // Assigned only after the catalog is written, so a failed construction leaves RutaAplicacion
    // as it was.
    RutaAplicacion = folder_.string();
}

CatalogFixture::~CatalogFixture() {
    RutaAplicacion = previousFolder_;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace testsupport
