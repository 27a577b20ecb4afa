/*
 * Helpers shared by the benchmark programs. A SentStatements object installs a backend factory on
 * platform::Connection for as long as it lives: each "DSN=" connection is opened through the real
 * provider and wrapped in a Recorder, which appends SQL to a shared list and adds its waits to
 * shared totals. The destructor removes the factory again. settleServer, clientStartup and
 * TimesReporter measure around the runs, and runBenchmarks fixes their order: isolate data
 * sources, set the program folder, run, print the summary.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/ConnectionBackend.h"
#include "platform/Providers.h"
#include "support/TestServer.h"

namespace bench {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int QuietOperator::MsgBox(const std::string& prompt, int, const std::string& title) {
    boxes.push_back(title + ": " + prompt);
    // Because every box is answered with OK, code that branches on the reply always takes the OK
    // path.
    return platform::vbOK;
}

namespace {

// Adds the time a call took to one of the totals, also when it throws.
class Timed {
public:
    explicit Timed(double& total) : total_(total), start_(Clock::now()) {}
    ~Timed() { total_ += seconds(Clock::now() - start_); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    // A reference: a Timed must not outlive the total it adds to.
    double& total_;
    Clock::time_point start_;
};

class Recorder : public platform::ConnectionBackend {
public:
    Recorder(std::unique_ptr<platform::ConnectionBackend> real, std::shared_ptr<std::vector<std::string>> sent,
             std::shared_ptr<ConnectionTimes> times, SentStatements::What what)
        : real_(std::move(real)),
          sent_(std::move(sent)),
          times_(std::move(times)),
          everything_(what == SentStatements::What::Everything) {}
    long execute(const std::string& sql) override {
        // The statement is recorded before it runs, so one that fails still appears in the script.
        sent_->push_back(sql);
        Timed timed(times_->calls);
        return real_->execute(sql);
    }
    platform::ResultSet query(const std::string& sql) override {
        if (everything_) sent_->push_back(sql);
        Timed timed(times_->calls);
        return real_->query(sql);
    }
    void close() override {
        // Closing goes to its own total, apart from calls.
        Timed timed(times_->closing);
        real_->close();
    }
    void beginTransaction() override {
        // Boundaries are written as SQL text so script() can replay them with the client.
        if (everything_) sent_->push_back("START TRANSACTION;");
        Timed timed(times_->calls);
        real_->beginTransaction();
    }
    void endTransaction(bool commit) override {
        if (everything_) sent_->push_back(commit ? "COMMIT;" : "ROLLBACK;");
        Timed timed(times_->calls);
        real_->endTransaction(commit);
    }

private:
    std::unique_ptr<platform::ConnectionBackend> real_;
    std::shared_ptr<std::vector<std::string>> sent_;
    std::shared_ptr<ConnectionTimes> times_;
    bool everything_;
};

}  // namespace

SentStatements::SentStatements(What what) {
    platform::Connection::SetBackendFactory(
        [sent = sent_, times = times_, what](
            const std::string& connectionString) -> std::unique_ptr<platform::ConnectionBackend> {
            // A prefix test: any other connection string gets no backend from this factory.
            if (connectionString.rfind("DSN=", 0) != 0) return nullptr;
            std::unique_ptr<platform::ConnectionBackend> real;
            {
                Timed timed(times->opening);
                real = platform::openProvider(connectionString, {});
            }
            // Counted only after the open returns, so an open that throws adds time to opening but
            // not to opens.
            ++times->opens;
            return std::make_unique<Recorder>(std::move(real), sent, times, what);
        });
}

SentStatements::~SentStatements() { platform::Connection::SetBackendFactory({}); }

std::string SentStatements::script() const {
    std::string text;
    // Example: "SELECT 1" becomes "SELECT 1;\n" and "COMMIT;" becomes "COMMIT;\n".
    for (const std::string& sql : *sent_) text += sql + (sql.ends_with(";") ? "\n" : ";\n");
    return text;
}

namespace {

// Dirty pages of the buffer pool and the length of the purge's history list.
std::pair<long, long> pendingServerWork() {
    const std::string row = testsupport::querySql(
        "SELECT (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
        " WHERE VARIABLE_NAME='INNODB_BUFFER_POOL_PAGES_DIRTY'),"
        " (SELECT COUNT FROM information_schema.INNODB_METRICS WHERE NAME='trx_rseg_history_len');");
    long dirty = -1, history = -1;
    // A row with fewer than two numbers leaves -1, which never counts as settled.
    std::sscanf(row.c_str(), "%ld %ld", &dirty, &history);
    return {dirty, history};
}

}  // namespace

bool settleServer(std::chrono::seconds limit) {
    std::string flushing = testsupport::querySql("SELECT @@GLOBAL.innodb_max_dirty_pages_pct;");
    while (!flushing.empty() && flushing.back() == '\n') flushing.pop_back();
    testsupport::runSql("SET GLOBAL innodb_max_dirty_pages_pct=0;");
    const Clock::time_point until = Clock::now() + limit;
    bool settled = false;
    while (!settled && Clock::now() < until) {
        const auto [dirty, history] = pendingServerWork();
        settled = dirty == 0 && history == 0;
        if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The earlier setting is restored whether or not the server settled in time.
    testsupport::runSql("SET GLOBAL innodb_max_dirty_pages_pct=" + flushing + ";");
    return settled;
}

double clientStartup(const std::function<double(const std::string& sql)>& timedRun) {
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) runs.push_back(timedRun("SELECT 1;"));
    std::sort(runs.begin(), runs.end());
    // Of seven sorted runs, index 3 is the median, so one slow start does not move the figure.
    return runs[runs.size() / 2];
}

void TimesReporter::ReportRuns(const std::vector<Run>& runs) {
    // The map is keyed by name, so a later run with the same name overwrites the earlier time, and
    // timeOf scans in name order, not run order.
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

double TimesReporter::timeOf(const std::string& prefix) const {
    for (const auto& [name, time] : times_) {
        if (name.rfind(prefix, 0) == 0) return time;
    }
    return 0;
}

int runBenchmarks(int argc, char** argv, TimesReporter& reporter, const std::string& programFolder) {
    // Both are set before Initialize, so every selected benchmark sees them; the result is always
    // 0.
    testsupport::isolateDataSources();
    RutaAplicacion = programFolder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
