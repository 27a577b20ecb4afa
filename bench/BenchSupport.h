#pragma once
// What the benchmarks against the MariaDB test server share: an operator
// without a screen, a recorder of what the data connections send (to replay
// it with the mariadb client as the floor), and the client's own start-up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Operator.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d);

// The window without a screen: remembers the boxes it is shown and answers each with OK.
class QuietOperator : public platform::Operator {
public:
    void SetProgress(const std::string& text) override { progress_ = text; }
    std::string Progress() const override { return progress_; }
    void Refresh() override {}
    void DoEvents() override {}
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    void SetMousePointer(platform::MousePointer) override {}
    void SetCaption(const std::string&) override {}

    std::vector<std::string> boxes;

private:
    std::string progress_;
};

// Where the time of the data connections went: opening them, waiting for the
// server's answers (statements, queries, transaction ends), closing them.
struct ConnectionTimes {
    size_t opens = 0;
    double opening = 0;  // seconds
    double calls = 0;
    double closing = 0;
};

// While it lives, every connection opened on "DSN=..." goes to the real server
// and what it sends is kept in order: the statements alone, or the statements,
// queries and transaction boundaries. How long the opens, calls and closes
// took is kept as well.
class SentStatements {
public:
    enum class What { Statements, Everything };
    explicit SentStatements(What what);
    ~SentStatements();
    SentStatements(const SentStatements&) = delete;
    SentStatements& operator=(const SentStatements&) = delete;

    // The client's script: one statement per line, each ended by ";".
    std::string script() const;
    size_t count() const { return sent_->size(); }
    const ConnectionTimes& times() const { return *times_; }

private:
    std::shared_ptr<std::vector<std::string>> sent_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<ConnectionTimes> times_ = std::make_shared<ConnectionTimes>();
};

// Waits until the test server has written its dirty pages and its purge has
// caught up with the history of earlier work (loading a seed, dropping a
// database), so that no run pays for what the one before left; at most
// `limit`. False when the limit came first.
bool settleServer(std::chrono::seconds limit = std::chrono::seconds(60));

// The client's start-up and connection: the median of seven timed runs of "SELECT 1;".
double clientStartup(const std::function<double(const std::string& sql)>& timedRun);

// The console reporter that keeps each benchmark's time, for a summary printed after all have run.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // What the benchmark's figures say together, printed once all have run.
    virtual void printSummary() const = 0;

protected:
    // The time of the first benchmark whose name starts with prefix, 0 when none ran.
    double timeOf(const std::string& prefix) const;

private:
    std::map<std::string, double> times_;
};

// A benchmark program's main: runs the benchmarks the command line selects,
// with the test server's data sources only and programFolder as the folder
// that holds the catalog, then prints the reporter's summary.
int runBenchmarks(int argc, char** argv, TimesReporter& reporter, const std::string& programFolder);

}  // namespace bench
