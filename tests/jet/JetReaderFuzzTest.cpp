// Damaged copies of a catalog: truncations, bit flips and overwritten bytes in
// the header, table-definition and data pages. Built with the address and
// undefined-behaviour sanitizers: every copy must either read or raise the
// provider's error, never crash or hang, and every catalog query on what was
// read must answer or raise the provider's error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/jet/JetWriter.h"
#include "platform/Error.h"
#include "platform/jet/JetIsolatedReader.h"
#include "platform/jet/JetQuery.h"

namespace {

namespace fs = std::filesystem;
using jetwriter::ColumnType;

constexpr std::size_t kPageSize = 4096;
constexpr std::chrono::milliseconds kTimeLimit{3000};

std::vector<jetwriter::Table> catalogTables() {
    std::vector<jetwriter::Table> tables = {
        {"tblTablas",
         {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 50}, {"BD", ColumnType::Byte}},
         {}},
        {"tblCamposTabla",
         {{"NUMERO", ColumnType::Long},
          {"TABLA", ColumnType::Integer},
          {"NOMBRE", ColumnType::Text, 50},
          {"TIPO", ColumnType::Integer},
          {"VALOR", ColumnType::Integer}},
         {}},
        {"tblIndices",
         {{"NUMERO", ColumnType::Long},
          {"TABLA", ColumnType::Integer},
          {"NOMBRE", ColumnType::Text, 50},
          {"PRINCIPAL", ColumnType::YesNo},
          {"UNICA", ColumnType::YesNo}},
         {}},
        {"tblCamposIndice", {{"INDICE", ColumnType::Long}, {"CAMPO", ColumnType::Long}}, {}},
        {"tblDefaultCampos",
         {{"CAMPO", ColumnType::Long}, {"REGISTRO", ColumnType::Text, 10}, {"Valor", ColumnType::Memo}},
         {}},
        {"tblVersion",
         {{"VER", ColumnType::Text, 10}, {"FECHA", ColumnType::DateTime}, {"PESO", ColumnType::Double}},
         {{"993", "2024-05-01 10:30:00", "0.5"}}},
    };
    // Enough rows for several data pages per table.
    for (int t = 1; t <= 40; ++t) {
        std::string n = std::to_string(t);
        tables[0].rows.push_back(
            {n, "tblTabla" + n, t % 7 == 0 ? std::nullopt : jetwriter::Value(std::to_string(t % 13))});
        for (int c = 0; c < 8; ++c) {
            std::string key = std::to_string(t * 100 + c);
            tables[1].rows.push_back({key, n, " CAMPO_" + key + " ", std::to_string(c % 16), "50"});
            tables[4].rows.push_back({key, std::to_string(c % 2), c % 3 ? std::string(c * 40, 'v') : ""});
        }
        tables[2].rows.push_back({n, n, "PRIMARY", "1", t % 2 ? jetwriter::Value("1") : std::nullopt});
        tables[3].rows.push_back({n, std::to_string(t * 100)});
        tables[3].rows.push_back({n, std::to_string(t * 100 + 1)});
    }
    return tables;
}

const std::vector<std::string> kCatalogQueries = {
    "SELECT NUMERO,NOMBRE FROM tblTablas WHERE BD NOT IN(5,10,11,12) ORDER BY NOMBRE;",
    "SELECT NUMERO,NOMBRE FROM tblTablas WHERE  BD = 11 ORDER BY NOMBRE;",
    "SELECT * FROM tblCamposTabla WHERE TABLA=3 ORDER BY NUMERO;",
    "SELECT NOMBRE,TIPO,VALOR FROM tblCamposTabla WHERE TABLA=3 ORDER BY NUMERO;",
    "SELECT * FROM tblIndices WHERE TABLA=3;",
    "SELECT CAMPO FROM tblCamposIndice WHERE INDICE=3;",
    "SELECT NOMBRE FROM tblCamposTabla WHERE NUMERO=301;",
    "SELECT TABLA FROM tblIndices WHERE TABLA=3 AND NOMBRE='PRIMARY';",
    "SELECT NUMERO,NOMBRE FROM tblTablas WHERE NUMERO=3;",
    "SELECT DISTINCT REGISTRO FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = tblCamposTabla.Tabla) "
    "INNER JOIN tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo WHERE tblTablas.Numero=3;",
    "SELECT * FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = tblCamposTabla.Tabla) INNER JOIN "
    "tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo WHERE tblTablas.Numero=3 AND REGISTRO='1';",
    "SELECT VER FROM tblVersion;",
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Pages by the kind their first byte gives: 0x00 header, 0x01 data, 0x02 table definition.
std::vector<std::size_t> pagesOfKind(const std::string& file, char kind) {
    std::vector<std::size_t> pages;
    for (std::size_t page = 0; page * kPageSize < file.size(); ++page) {
        if (file[page * kPageSize] == kind) pages.push_back(page);
    }
    return pages;
}

class Mutator {
public:
    Mutator(std::string original, unsigned seed) : original_(std::move(original)), random_(seed) {
        for (char kind : {'\0', '\1', '\2'}) pagesByKind_.push_back(pagesOfKind(original_, kind));
    }

    std::string truncated() { return original_.substr(0, below(original_.size())); }

    std::string bitsFlipped() {
        std::string copy = original_;
        std::size_t page = pageOfSomeKind();
        for (std::size_t flips = 1 + below(8); flips > 0; --flips) {
            copy[page * kPageSize + offsetInPage()] ^= static_cast<char>(1 << below(8));
        }
        return copy;
    }

    std::string bytesOverwritten() {
        std::string copy = original_;
        std::size_t page = pageOfSomeKind();
        std::size_t offset = page * kPageSize + offsetInPage();
        std::size_t length = 1 + below(16);
        const char fills[] = {'\0', '\xff', '\x7f', '\x80'};
        char fill = fills[below(4)];
        for (std::size_t i = offset; i < offset + length && i < copy.size(); ++i) {
            copy[i] = below(3) == 0 ? static_cast<char>(below(256)) : fill;
        }
        return copy;
    }

    // A table definition's pointers to its used-pages and free-pages maps (bytes 55 to 62).
    std::string mapPointersOverwritten() {
        std::string copy = original_;
        const std::vector<std::size_t>& definitions = pagesByKind_[2];
        std::size_t page = definitions[below(definitions.size())];
        copy[page * kPageSize + 55 + below(8)] = static_cast<char>(below(256));
        return copy;
    }

private:
    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    // Mostly the start of a page, where the page header, a table definition's
    // counts, page pointers and columns, or a data page's row offsets lie.
    std::size_t offsetInPage() {
        const std::size_t reach[] = {64, 64, 256, kPageSize};
        return below(reach[below(4)]);
    }

    std::size_t pageOfSomeKind() {
        const std::vector<std::size_t>& pages = pagesByKind_[below(pagesByKind_.size())];
        return pages.empty() ? 0 : pages[below(pages.size())];
    }

    std::string original_;
    std::mt19937 random_;
    std::vector<std::vector<std::size_t>> pagesByKind_;
};

// The parsing process runs our code too, but its sanitizer reports end only that
// process: a marker file left by the report makes them count here.
std::string sanitizerMarker;

void markSanitizerReport() {
    int fd = ::open(sanitizerMarker.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) ::close(fd);
}

enum class Outcome { Read, Refused };

// Reads the file and runs every catalog query on what it read.
Outcome readAndQuery(const fs::path& file) {
    platform::jet::ReadLimits limits;
    limits.timeLimit = kTimeLimit;
    platform::jet::JetDatabase database;
    try {
        database = platform::jet::readJetFileIsolated(file.string(), limits);
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Description(), "Unrecognized database format '" + file.string() + "'.");
        return Outcome::Refused;
    }
    for (const std::string& sql : kCatalogQueries) {
        try {
            platform::jet::runQuery(database, sql);
        } catch (const platform::Error&) {
            // A damaged table may be missing or hold other columns: an error is the answer.
        }
    }
    return Outcome::Read;
}

TEST(JetReaderFuzz, DamagedCatalogsReadOrRaiseTheFormatError) {
    std::string folder = (fs::temp_directory_path() / "jetfuzz-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::shared_ptr<void> removeFolder(nullptr, [&](void*) { fs::remove_all(folder); });
    sanitizerMarker = folder + "/sanitizer-report";
    __sanitizer_set_death_callback(markSanitizerReport);
    const fs::path original = fs::path(folder) / "EstBDs.mdb";
    jetwriter::writeDatabase(original, catalogTables());
    ASSERT_EQ(readAndQuery(original), Outcome::Read);

    Mutator mutator(readFile(original), 20261212);
    const fs::path damaged = fs::path(folder) / "Danado.mdb";
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 360; ++i) {
        std::string copy = i < 60    ? mutator.truncated()
                           : i < 100 ? mutator.mapPointersOverwritten()
                           : i % 2   ? mutator.bitsFlipped()
                                     : mutator.bytesOverwritten();
        writeFile(damaged, copy);
        SCOPED_TRACE("copy " + std::to_string(i));
        auto started = std::chrono::steady_clock::now();
        (readAndQuery(damaged) == Outcome::Read ? read : refused) += 1;
        // A hang is cut at the time limit; the margin only absorbs a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, kTimeLimit + std::chrono::seconds(20));
    }
    std::cout << "damaged copies read: " << read << ", refused: " << refused << "\n";
    EXPECT_FALSE(fs::exists(sanitizerMarker)) << "a sanitizer report from the parsing process, printed above";
}

}  // namespace
