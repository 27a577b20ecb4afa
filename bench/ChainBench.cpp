// The whole chain, 5.0 to 9.9.3, as the window runs it on MySQL (the real
// dispatcher, every step with its catalog pass over the shipped catalog, its
// migrations and its airtime refresh, no default records), on the generated
// realistic 5.0 database at several scales, against its floor:
//   - the chain (chain/scale_pct:N), on a fresh copy of the generated seed,
//   - the same statements and queries, in the order the chain sent them,
//     replayed by the mariadb client in one session (--force: what failed for
//     the chain fails again and the replay goes on) on another fresh copy of
//     the seed (replay/scale_pct:N; the client's own start-up, the median of
//     runs of "SELECT 1;", is subtracted).
// Goal: chain <= 1.1x the replay at every scale. The ratios, the number of
// statements the chain sent and the records it logged are printed at the end.
//
// On a busy machine the load moves between the chain's runs and the replay's:
// pairs/scale_pct:N runs a chain and then the replay of its statements, pair
// after pair (CHAIN_BENCH_PAIRS pairs, 3 unless set), and prints each pair's
// ratio and their median, e.g. --benchmark_filter='pairs/scale_pct:(50|100)/'.
// window_pairs/scale_pct:N does the same with the run the operator starts in
// the real window (Qt's offscreen platform): MySQL, the data source picked,
// "Actualizar" pressed, the progress drawn and the window's events handled as
// the operator's screen would; the figure the operator pays. Goal: <= 1.03x.
//
// Before every timed run, chain or replay, the server settles: its dirty pages
// written and its purge caught up, so that no run pays for the one before.
//
// The scales, in hundredths, are the benchmark's arguments: 50, 100 (5,000
// articles, 50,500 sale lines) and 400; --benchmark_filter picks among them,
// e.g. --benchmark_filter='scale_pct:(50|100)/'.
//
// Needs the test server: source scripts/lib/mariadb.sh; mariadb_start DIR;
// then run build/bin/chain_bench; mariadb_stop.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include "BenchSupport.h"
#include "SuiteV50.h"
#include "app/VentanaActIngreso.h"
#include "console/ActualizaVersiones.h"
#include "console/ContextoPaso.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/ConnectionBackend.h"
#include "platform/Operator.h"
#include "platform/Providers.h"
#include "support/TestServer.h"

namespace {

using bench::Clock;
using bench::seconds;
namespace fs = std::filesystem;

// What one run of the chain left to look at.
struct Outcome {
    bool ok = false;
    std::string version;
    size_t records = 0;  // log records
    std::vector<std::string> boxes;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

size_t logRecords(const fs::path& log) {
    const std::string text = readFile(log);
    size_t records = 0;
    for (size_t at = text.find("Error en "); at != std::string::npos; at = text.find("Error en ", at + 1)) ++records;
    return records;
}

// One run of the dispatcher from 5.0 to 9.9.3 over the main database, as the window starts it.
Outcome runChain(const testsupport::ScratchDatabase& database, const fs::path& log) {
    bench::QuietOperator window;
    ContextoPaso ventana(window);
    ventana.NombreBD = database.name();
    ventana.RutaLog = log.string();
    ventana.txtRutaImagenes.Text = "C:\\Suite";
    Outcome outcome;
    outcome.ok = ActualizaVersiones(ventana, PasosActualizador(),
                                    {{0}, database.connectionString(), 500, 993, MotorBD::MySql, true, {}});
    outcome.boxes = window.boxes;
    outcome.records = logRecords(log);
    return outcome;
}

// The window, loaded, shown and ready to update the database: MySQL chosen
// and the database's data source picked. Its boxes are answered OK.
class ReadyWindow {
public:
    explicit ReadyWindow(const testsupport::ScratchDatabase& database) : window_(&boxes_) {
        frmActIngreso& model = window_.Modelo();
        model.Form_Load();
        window_.Muestra();
        for (int i = 0; i < 100 && !window_.windowHandle()->isExposed(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        window_.findChild<QRadioButton*>("optTipoBD_1")->click();
        const std::vector<std::string>& sources = model.cmbDSNList.Items;
        const auto source = std::find(sources.begin(), sources.end(), database.name());
        if (source == sources.end()) {
            std::cerr << "the window does not list the data source " << database.name() << "\n";
            std::abort();
        }
        emit window_.findChild<QComboBox*>("cmbDSNList")->activated(static_cast<int>(source - sources.begin()));
        QCoreApplication::processEvents();
    }

    // Presses "Actualizar"; returns when the run has ended.
    Outcome update() {
        window_.findChild<QPushButton*>("cmdOpc_0")->click();
        Outcome outcome;
        outcome.boxes = boxes_.boxes;
        outcome.ok = std::any_of(outcome.boxes.begin(), outcome.boxes.end(), [](const std::string& box) {
            return box.find("fue actualizada") != std::string::npos;
        });
        const fs::path log = window_.Modelo().RutaLog;
        outcome.records = logRecords(log);
        fs::remove(log);
        return outcome;
    }

private:
    bench::QuietOperator boxes_;
    VentanaActIngreso window_;
};

// The seed of a scale, generated once.
const std::string& seedOf(long scalePct) {
    static std::map<long, std::string> seeds;
    auto found = seeds.find(scalePct);
    if (found == seeds.end()) found = seeds.emplace(scalePct, generador::SuiteV50(scalePct / 100.0)).first;
    return found->second;
}

// How many times the server did not settle in time before a run.
int unsettled = 0;

// A fresh copy of the seed of a scale, with the server settled after loading it.
std::unique_ptr<testsupport::ScratchDatabase> settledCopy(long scalePct) {
    auto database = std::make_unique<testsupport::ScratchDatabase>(seedOf(scalePct));
    if (!bench::settleServer()) ++unsettled;
    return database;
}

// The last chain's statements of each scale, and what it ended with.
std::map<long, std::string> scripts;
std::map<long, size_t> statementCounts;
std::map<long, Outcome> outcomes;
// Where the last chain's time went, and how long it took in all.
std::map<long, bench::ConnectionTimes> connectionTimes;
std::map<long, std::vector<double>> chainTimes;

fs::path scratchFile(const std::string& name) {
    return fs::temp_directory_path() / ("chain-bench-" + std::to_string(getpid()) + "-" + name);
}

void BM_Chain(benchmark::State& state) {
    const long scale = state.range(0);
    const fs::path log = scratchFile("log.txt");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(log);
        auto database = settledCopy(scale);
        auto sent = std::make_unique<bench::SentStatements>(bench::SentStatements::What::Everything);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        Outcome outcome = runChain(*database, log);
        chainTimes[scale].push_back(seconds(Clock::now() - start));
        state.PauseTiming();
        outcome.version = database->query("SELECT VER FROM tblVersion;");
        scripts[scale] = sent->script();
        statementCounts[scale] = sent->count();
        connectionTimes[scale] = sent->times();
        outcomes[scale] = outcome;
        sent.reset();
        database.reset();
        state.ResumeTiming();
    }
    fs::remove(log);
    state.counters["statements"] = static_cast<double>(statementCounts[scale]);
    state.counters["log_records"] = static_cast<double>(outcomes[scale].records);
}
BENCHMARK(BM_Chain)
    ->Name("chain")
    ->ArgName("scale_pct")
    ->Arg(50)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Runs the mariadb client on a script in one session, going on after a
// failing statement, its output thrown away; the time it took. The client
// reaches the server the way the chain's data source does (TCP on the
// loopback, as the suite administrator), so both pay the same per-request cost.
double replay(const std::string& script, const std::string& database) {
    const fs::path input = scratchFile("replay.sql");
    std::ofstream(input, std::ios::binary) << script;
    const testsupport::ServerInfo& servidor = testsupport::server();
    const std::string command = "mariadb --no-defaults --default-character-set=utf8mb4 --force --batch "
                                "--protocol=TCP --host=127.0.0.1 --port=" +
                                std::to_string(servidor.port) + " -u'" + servidor.user + "' -p'" +
                                servidor.password + "' " + database + " <'" + input.string() + "' >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double took = seconds(Clock::now() - start);
    fs::remove(input);
    if (status == -1 || !WIFEXITED(status)) {
        std::cerr << "the mariadb client did not run\n";
        std::abort();
    }
    return took;
}

void BM_Replay(benchmark::State& state) {
    const long scale = state.range(0);
    if (!scripts.contains(scale)) {
        state.SkipWithError("the chain of this scale has not run");
        return;
    }
    double startup = 0;
    {
        testsupport::ScratchDatabase empty;
        startup = bench::clientStartup([&](const std::string& sql) { return replay(sql, empty.name()); });
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto database = settledCopy(scale);
        state.ResumeTiming();
        state.SetIterationTime(replay(scripts[scale], database->name()) - startup);
    }
    state.counters["client_startup_ms"] = startup * 1000;
}
BENCHMARK(BM_Replay)
    ->Name("replay")
    ->ArgName("scale_pct")
    ->Arg(50)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The client's start-up, measured once per process.
double clientStartupOnce() {
    static const double startup = [] {
        testsupport::ScratchDatabase empty;
        return bench::clientStartup([&](const std::string& sql) { return replay(sql, empty.name()); });
    }();
    return startup;
}

// One pair's chain and replay times, in seconds, the part of the chain's time
// spent outside the server's calls (the updater's own work, the window's
// included), and the machine's load average over the last minute when the
// pair ended.
struct Pair {
    double chain = 0;
    double floor = 0;
    double clientSide = 0;
    double load = 0;
};

// Each pair, by benchmark and scale.
std::map<std::string, std::map<long, std::vector<Pair>>> pairs;

// How a pair's chain is run: through the dispatcher with a quiet operator, or
// as the operator starts it in the real window. Returns the seconds the run took.
using ChainRun = double (*)(const testsupport::ScratchDatabase& database, const fs::path& log, Outcome& outcome);

double quietChain(const testsupport::ScratchDatabase& database, const fs::path& log, Outcome& outcome) {
    const Clock::time_point start = Clock::now();
    outcome = runChain(database, log);
    return seconds(Clock::now() - start);
}

double windowChain(const testsupport::ScratchDatabase& database, const fs::path&, Outcome& outcome) {
    ReadyWindow window(database);
    const Clock::time_point start = Clock::now();
    outcome = window.update();
    return seconds(Clock::now() - start);
}

// What the last chain of each pair benchmark and scale ended with.
std::map<std::string, std::map<long, Outcome>> pairOutcomes;

void BM_Pairs(benchmark::State& state, const std::string& name, ChainRun chainRun) {
    const long scale = state.range(0);
    const fs::path log = scratchFile("log.txt");
    const double startup = clientStartupOnce();
    for (auto _ : state) {
        fs::remove(log);
        double chain = 0;
        double clientSide = 0;
        std::string script;
        {
            auto database = settledCopy(scale);
            bench::SentStatements sent(bench::SentStatements::What::Everything);
            Outcome outcome;
            chain = chainRun(*database, log, outcome);
            script = sent.script();
            const bench::ConnectionTimes& times = sent.times();
            clientSide = chain - times.opening - times.calls - times.closing;
            outcome.version = database->query("SELECT VER FROM tblVersion;");
            pairOutcomes[name][scale] = outcome;
        }
        auto database = settledCopy(scale);
        const double floor = replay(script, database->name()) - startup;
        double load = 0;
        getloadavg(&load, 1);
        pairs[name][scale].push_back({chain, floor, clientSide, load});
        state.SetIterationTime(chain);
    }
    fs::remove(log);
}

int pairCount() {
    const char* text = std::getenv("CHAIN_BENCH_PAIRS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 3;
}

// Pairs at three scales, as many as CHAIN_BENCH_PAIRS asks.
void pairsAtEachScale(benchmark::internal::Benchmark* registered) {
    registered->ArgName("scale_pct")
        ->Arg(50)
        ->Arg(100)
        ->Arg(400)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(pairCount());
}

BENCHMARK_CAPTURE(BM_Pairs, quiet, "pairs", quietChain)->Name("pairs")->Apply(pairsAtEachScale);
BENCHMARK_CAPTURE(BM_Pairs, window, "window_pairs", windowChain)->Name("window_pairs")->Apply(pairsAtEachScale);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void printOutcome(const Outcome& outcome) {
    std::printf("    the last chain ended at %s%s, %zu log records, %zu boxes\n", trimmed(outcome.version).c_str(),
                outcome.ok ? "" : " with False", outcome.records, outcome.boxes.size());
    for (const std::string& box : outcome.boxes) std::printf("    box %s\n", box.c_str());
}

// Prints each scale's chain against its replay once every benchmark has run.
class SummaryReporter : public bench::TimesReporter {
public:
    void printSummary() const override {
        std::cout << "\nthe chain against the replay of its statements (goal <= 1.1x):\n";
        for (const auto& [scale, outcome] : outcomes) {
            const std::string arg = "/scale_pct:" + std::to_string(scale);
            const double chain = timeOf("chain" + arg);
            const double floor = timeOf("replay" + arg);
            std::printf("  scale %.2f: %9.1f ms / %9.1f ms = %5.2fx  (%zu statements, ended at %s%s, %zu log records, "
                        "%zu boxes)\n",
                        scale / 100.0, chain, floor, floor > 0 ? chain / floor : 0.0, statementCounts.at(scale),
                        trimmed(outcome.version).c_str(), outcome.ok ? "" : " with False", outcome.records, outcome.boxes.size());
            for (const std::string& box : outcome.boxes) std::printf("    box %s\n", box.c_str());
            const bench::ConnectionTimes& times = connectionTimes.at(scale);
            const double total = chainTimes.at(scale).back();
            std::printf("    last chain %.1f ms: %zu connection opens %.1f ms, server calls %.1f ms, closes %.1f ms, "
                        "the rest %.1f ms\n    each chain:",
                        total * 1000, times.opens, times.opening * 1000, times.calls * 1000, times.closing * 1000,
                        (total - times.opening - times.calls - times.closing) * 1000);
            for (double each : chainTimes.at(scale)) std::printf(" %.1f ms", each * 1000);
            std::printf("\n");
        }
        for (const auto& [name, byScale] : pairs) {
            for (const auto& [scale, runs] : byScale) {
                std::printf("  %s, scale %.2f, chain then replay, pair by pair:", name.c_str(), scale / 100.0);
                std::vector<double> ratios;
                for (const Pair& pair : runs) {
                    ratios.push_back(pair.floor > 0 ? pair.chain / pair.floor : 0.0);
                    std::printf("\n    %.1f/%.1f ms = %.2fx (outside the server's calls %.1f ms, load %.2f)",
                                pair.chain * 1000, pair.floor * 1000, ratios.back(), pair.clientSide * 1000, pair.load);
                }
                const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
                std::printf("\n    median %.2fx (%zu pairs, %.2fx to %.2fx)\n", median(ratios), ratios.size(), *least,
                            *most);
                printOutcome(pairOutcomes.at(name).at(scale));
            }
        }
        if (unsettled > 0) std::printf("  the server did not settle within its limit before %d runs\n", unsettled);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SummaryReporter reporter;
    return bench::runBenchmarks(argc, argv, reporter, SHIPPED_CATALOG_DIR);
}
