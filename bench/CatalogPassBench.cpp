// The catalog pass (clsBaseDatos::CrearBaseDeDatos) of the shipped catalog
// against the MariaDB test server, without default records, for the main
// database (all_kinds:0) and for every kind in turn, 0, 11, 12, 10, over one
// database (all_kinds:1):
//   - the creating pass over an empty database,
//   - the no-op pass over a database it has already completed,
// and the floors they are compared with:
//   - one read of the database's information_schema column listing, on an
//     open connection (connecting:0) and with its own connection (connecting:1),
//   - the DDL the creating pass sent, replayed into an empty database by the
//     mariadb client (the client's own start-up, the median of runs of
//     "SELECT 1;", is subtracted).
// Goals: no-op pass <= 2x the listing read; creating pass <= 1.2x the replay.
// The ratios are printed at the end.
//
// Needs the test server: source scripts/lib/mariadb.sh; mariadb_start DIR;
// then run build/bin/catalog_pass_bench; mariadb_stop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "platform/Providers.h"
#include "platform/Recordset.h"
#include "support/TestServer.h"

namespace {

using bench::Clock;
using bench::seconds;

// The main database's pass alone (kind 0), or the passes of every kind in turn.
enum class Kinds { Main, All };

void fullPass(const testsupport::ScratchDatabase& database, Kinds kinds = Kinds::All) {
    bench::QuietOperator label;
    clsBaseDatos db;
    const std::vector<std::uint8_t> selected =
        kinds == Kinds::Main ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{0, 11, 12, 10};
    for (std::uint8_t kind : selected) {
        bool error = false;
        db.CrearBaseDeDatos(database.connectionString(), MotorBD::MySql, database.name(), error, label, false, kind);
        if (error || !label.boxes.empty()) {
            std::cerr << "the pass set its error flag or showed a box\n";
            for (const std::string& box : label.boxes) std::cerr << box << "\n";
            std::abort();
        }
    }
}

Kinds kindsOf(const benchmark::State& state) { return state.range(0) == 0 ? Kinds::Main : Kinds::All; }

void BM_CreatingPass(benchmark::State& state) {
    platform::KeptSessions run;  // the passes run within an update run, which keeps its sessions
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<testsupport::ScratchDatabase>();
        state.ResumeTiming();
        fullPass(*database, kindsOf(state));
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreatingPass)
    ->ArgName("all_kinds")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);

void BM_DdlReplayedByTheClient(benchmark::State& state) {
    std::string ddl;
    double startup = 0;
    {
        testsupport::ScratchDatabase database;
        bench::SentStatements executed(bench::SentStatements::What::Statements);
        fullPass(database, kindsOf(state));
        ddl = executed.script();
        state.counters["statements"] = static_cast<double>(executed.count());
        startup = bench::clientStartup([&](const std::string& sql) {
            const Clock::time_point start = Clock::now();
            testsupport::runSql(sql, database.name());
            return seconds(Clock::now() - start);
        });
    }
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::ScratchDatabase database;
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        testsupport::runSql(ddl, database.name());
        state.SetIterationTime(seconds(Clock::now() - start) - startup);
    }
    state.counters["client_startup_ms"] = startup * 1000;
}
BENCHMARK(BM_DdlReplayedByTheClient)
    ->ArgName("all_kinds")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

void BM_NoOpPass(benchmark::State& state) {
    testsupport::ScratchDatabase database;
    fullPass(database);
    platform::KeptSessions run;
    for (auto _ : state) fullPass(database, kindsOf(state));
}
BENCHMARK(BM_NoOpPass)
    ->ArgName("all_kinds")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The floor of the no-op pass: the database's column listing, read on an open
// connection (arg 0) or with the connection opened for it, as the pass does (arg 1).
void BM_InformationSchemaListing(benchmark::State& state) {
    testsupport::ScratchDatabase database;
    fullPass(database);
    const std::string listing =
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" +
        database.name() + "';";
    const bool connecting = state.range(0) == 1;
    platform::KeptSessions run;  // opened as the pass opens its connections within a run
    platform::Connection open;
    if (!connecting) open.Open(database.connectionString());
    for (auto _ : state) {
        platform::Connection fresh;
        if (connecting) fresh.Open(database.connectionString());
        platform::Recordset rs;
        rs.Open(listing, connecting ? fresh : open);
        benchmark::DoNotOptimize(rs.RecordCount());
        rs.Close();
    }
}
BENCHMARK(BM_InformationSchemaListing)
    ->ArgName("connecting")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Prints each pass against its floor once every benchmark has run.
class SummaryReporter : public bench::TimesReporter {
public:
    void printSummary() const override {
        std::cout << "\nagainst the floors (goal: creating <= 1.2x the replay, no-op <= 2x the listing):\n";
        for (const char* kinds : {"all_kinds:0", "all_kinds:1"}) {
            const std::string which = std::string(kinds) == "all_kinds:0" ? "main database (kind 0)" : "every kind";
            ratio("creating pass, " + which, "BM_CreatingPass/" + std::string(kinds),
                  "BM_DdlReplayedByTheClient/" + std::string(kinds));
            ratio("no-op pass, " + which + ", vs the listing read", "BM_NoOpPass/" + std::string(kinds),
                  "BM_InformationSchemaListing/connecting:0");
            ratio("no-op pass, " + which + ", vs the listing with its connection", "BM_NoOpPass/" + std::string(kinds),
                  "BM_InformationSchemaListing/connecting:1");
        }
    }

private:
    void ratio(const std::string& what, const std::string& pass, const std::string& floor) const {
        const double passTime = timeOf(pass);
        const double floorTime = timeOf(floor);
        if (passTime == 0 || floorTime == 0) return;
        std::printf("  %-72s %8.2f ms / %8.2f ms = %5.2fx\n", what.c_str(), passTime, floorTime, passTime / floorTime);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return bench::runBenchmarks(argc, argv, reporter, SHIPPED_CATALOG_DIR);
}
