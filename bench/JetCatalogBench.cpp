// The Jet catalog provider on a generated catalog of the suite's size (400
// tables, 6000 columns, 800 indices, 2000 default values): opening it, and the
// catalog queries of one full pass of the schema synchronisation. Compared with
// the same pass against MariaDB.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/jet/JetWriter.h"
#include "platform/Variant.h"
#include "platform/jet/JetProvider.h"

namespace {

namespace fs = std::filesystem;
using jetwriter::ColumnType;
using jetwriter::Value;

// These counts give 400 tables, 400 × 15 = 6000 columns and 400 × 2 = 800 indices. The one table
// in eight with default records gives 50 tables × 5 columns × 8 records = 2000 default values.
constexpr int kTables = 400;
constexpr int kColumnsPerTable = 15;
constexpr int kIndicesPerTable = 2;
constexpr int kDefaultRecordsEvery = 8;  // one table in eight has default records

// Builds the rows of the five catalog tables the passes read, plus tblVersion, all as text values.
// The numbering below keeps every key unique, so each per-key lookup in the passes finds only its
// own rows.
std::vector<jetwriter::Table> generatedCatalog() {
    jetwriter::Table tablas{
        "tblTablas", {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 50}, {"BD", ColumnType::Byte}}, {}};
    jetwriter::Table campos{"tblCamposTabla",
                            {{"NUMERO", ColumnType::Long},
                             {"TABLA", ColumnType::Integer},
                             {"NOMBRE", ColumnType::Text, 50},
                             {"TIPO", ColumnType::Integer},
                             {"VALOR", ColumnType::Integer}},
                            {}};
    jetwriter::Table indices{"tblIndices",
                             {{"NUMERO", ColumnType::Long},
                              {"TABLA", ColumnType::Integer},
                              {"NOMBRE", ColumnType::Text, 50},
                              {"PRINCIPAL", ColumnType::YesNo},
                              {"UNICA", ColumnType::YesNo}},
                             {}};
    jetwriter::Table camposIndice{"tblCamposIndice", {{"INDICE", ColumnType::Long}, {"CAMPO", ColumnType::Long}}, {}};
    jetwriter::Table defaults{
        "tblDefaultCampos",
        {{"CAMPO", ColumnType::Long}, {"REGISTRO", ColumnType::Text, 10}, {"Valor", ColumnType::Text, 255}},
        {}};
    // The array is indexed by t % 10, so seven tables in ten are kind 0 and one each is kind 11,
    // 12 or 10. That makes 280 of the 400 tables kind 0, and only those are selected by the
    // passes.
    const int kinds[] = {0, 0, 0, 0, 0, 0, 0, 11, 12, 10};
    for (int t = 1; t <= kTables; ++t) {
        const std::string table = std::to_string(t);
        tablas.rows.push_back({table, "tblTabla" + table, std::to_string(kinds[t % 10])});
        for (int c = 0; c < kColumnsPerTable; ++c) {
            // Column numbers are t*100 + c, which stay unique while c stays below 100; for table
            // 3, column 4 is 304. The index columns below refer to columns by the same formula.
            const std::string column = std::to_string(t * 100 + c);
            campos.rows.push_back({column, table, "CAMPO_" + column, std::to_string(c % 16), "50"});
            // Only the first five columns of every eighth table get default records, numbered 1 to
            // 8.
            if (t % kDefaultRecordsEvery == 0 && c < 5) {
                for (int record = 1; record <= 8; ++record) {
                    defaults.rows.push_back({column, std::to_string(record), "VALOR " + std::to_string(record)});
                }
            }
        }
        for (int i = 0; i < kIndicesPerTable; ++i) {
            // Index numbers are t*10 + i, which stay unique while i stays below 10. Index 0 is the
            // primary key, and both indices are unique.
            const std::string index = std::to_string(t * 10 + i);
            indices.rows.push_back({index, table, i == 0 ? "PRIMARY" : "IX_" + index, i == 0 ? "1" : "0", "1"});
            // Index 0 covers column 0 and index 1 covers columns 1 and 2, so each table has three
            // index-column rows.
            camposIndice.rows.push_back({index, std::to_string(t * 100 + i)});
            if (i == 1) camposIndice.rows.push_back({index, std::to_string(t * 100 + 2)});
        }
    }
    jetwriter::Table version{"tblVersion", {{"VER", ColumnType::Text, 10}}, {{Value("993")}}};
    return {tablas, campos, indices, camposIndice, defaults, version};
}

const std::string& catalogPath() {
    static const std::string path = [] {
        // The process id keeps concurrent runs out of each other's folder. main removes the folder
        // at the end.
        fs::path folder = fs::temp_directory_path() / ("jetbench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::path file = folder / "EstBDs.mdb";
        jetwriter::writeDatabase(file, generatedCatalog());
        std::cout << "catalog: " << file << ", " << fs::file_size(file) << " bytes\n";
        return file.string();
    }();
    return path;
}

// Catalog keys come back as Variants, and the passes splice their text into the next query.
std::string number(const platform::Variant& value) { return platform::CStr(value); }

// The catalog queries of one pass of the synchronisation over the main database's tables.
int structurePass(platform::ConnectionBackend& catalog) {
    // This first count is the listing query itself. Each selected table then adds 2 queries, each
    // of its indices 1 more, and each index column 1 more. That makes 7 per table, so 1 + 280 × 7
    // = 1961 on the generated catalog.
    int queries = 1;
    // The BD filter leaves only the kind 0 tables of the generated catalog.
    auto tables = catalog.query("SELECT NUMERO,NOMBRE FROM tblTablas WHERE BD NOT IN(5,10,11,12) ORDER BY NOMBRE;");
    for (const auto& table : tables.rows) {
        const std::string key = number(table[0]);
        benchmark::DoNotOptimize(
            catalog.query("SELECT * FROM tblCamposTabla WHERE TABLA=" + key + " ORDER BY NUMERO;"));
        auto indices = catalog.query("SELECT * FROM tblIndices WHERE TABLA=" + key + ";");
        queries += 2;
        for (const auto& index : indices.rows) {
            auto columns = catalog.query("SELECT CAMPO FROM tblCamposIndice WHERE INDICE=" + number(index[0]) + ";");
            ++queries;
            for (const auto& column : columns.rows) {
                benchmark::DoNotOptimize(
                    catalog.query("SELECT NOMBRE FROM tblCamposTabla WHERE NUMERO=" + number(column[0]) + ";"));
                ++queries;
            }
        }
    }
    return queries;
}

// The default-records queries for every table of the main database.
int defaultRecordsPass(platform::ConnectionBackend& catalog) {
    const std::string joined =
        " FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = tblCamposTabla.Tabla) INNER JOIN "
        "tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo WHERE tblTablas.Numero=";
    // On the generated catalog, each of the 280 tables adds 2 queries. The 40 kind 0 tables with
    // defaults (multiples of 8 whose t % 10 is below 7) each add one query per distinct REGISTRO,
    // which is 8. That gives 1 + 560 + 320 = 881.
    int queries = 1;
    auto tables = catalog.query("SELECT NUMERO,NOMBRE FROM tblTablas WHERE BD NOT IN(5,10,11,12) ORDER BY NOMBRE;");
    for (const auto& table : tables.rows) {
        const std::string key = number(table[0]);
        benchmark::DoNotOptimize(catalog.query("SELECT NUMERO,NOMBRE FROM tblTablas WHERE NUMERO=" + key + ";"));
        auto records = catalog.query("SELECT DISTINCT REGISTRO" + joined + key + ";");
        queries += 2;
        for (const auto& record : records.rows) {
            benchmark::DoNotOptimize(
                catalog.query("SELECT *" + joined + key + " AND REGISTRO='" + platform::CStr(record[0]) + "';"));
            ++queries;
        }
    }
    return queries;
}

// Both counters take the count of the last iteration, which is the same every time. per_query
// multiplies by the iterations, divides by the elapsed time and is inverted, giving the mean time
// per query.
void reportQueries(benchmark::State& state, int queries) {
    state.counters["queries"] = queries;
    state.counters["per_query"] =
        benchmark::Counter(queries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OpenCatalog(benchmark::State& state) {
    const std::string& path = catalogPath();
    for (auto _ : state) {
        // Both opening and closing are timed, so the figure includes the provider's teardown.
        auto catalog = platform::jet::openJetProvider(path);
        catalog->close();
    }
}
BENCHMARK(BM_OpenCatalog)->Unit(benchmark::kMillisecond);

void BM_StructurePass(benchmark::State& state) {
    // The provider is opened once, outside the loop, so only the queries are timed and every
    // iteration uses the same open catalog.
    auto catalog = platform::jet::openJetProvider(catalogPath());
    int queries = 0;
    for (auto _ : state) queries = structurePass(*catalog);
    reportQueries(state, queries);
}
BENCHMARK(BM_StructurePass)->Unit(benchmark::kMillisecond);

void BM_DefaultRecordsPass(benchmark::State& state) {
    auto catalog = platform::jet::openJetProvider(catalogPath());
    int queries = 0;
    for (auto _ : state) queries = defaultRecordsPass(*catalog);
    reportQueries(state, queries);
}
BENCHMARK(BM_DefaultRecordsPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The catalog is written before any benchmark runs, so writing it is never timed and its path
    // is printed ahead of the results.
    catalogPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // catalogPath returns its cached path here without writing again, and the whole per-process
    // folder is removed.
    fs::remove_all(fs::path(catalogPath()).parent_path());
    return 0;
}
