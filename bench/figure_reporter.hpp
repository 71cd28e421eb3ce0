#pragma once
// The console report of Google Benchmark, followed by the figures a benchmark program is
// judged by: after the usual table, `print_figures` receives every run's time per
// iteration (in the run's own unit) by run name and prints the comparison.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace bench {

/// Times per iteration by run name, as the table shows them.
class RunTimes {
public:
    /// The real time of a run, or nothing when it was filtered out.
    std::optional<double> real(const std::string& name) const { return find(real_, name); }
    /// The CPU time of a run, or nothing when it was filtered out.
    std::optional<double> cpu(const std::string& name) const { return find(cpu_, name); }

    void record(const benchmark::BenchmarkReporter::Run& run) {
        real_[run.benchmark_name()] = run.GetAdjustedRealTime();
        cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

private:
    static std::optional<double> find(const std::map<std::string, double>& times, const std::string& name) {
        const auto found = times.find(name);
        return found == times.end() ? std::nullopt : std::optional<double>(found->second);
    }
    std::map<std::string, double> real_;
    std::map<std::string, double> cpu_;
};

class FigureReporter : public benchmark::ConsoleReporter {
public:
    explicit FigureReporter(std::function<void(const RunTimes&)> print_figures)
        : ConsoleReporter(OO_None), print_figures_(std::move(print_figures)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times_.record(run);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        print_figures_(times_);
    }

private:
    std::function<void(const RunTimes&)> print_figures_;
    RunTimes times_;
};

/// Runs the registered benchmarks with a FigureReporter.
inline void run_benchmarks(int& argc, char** argv, std::function<void(const RunTimes&)> print_figures) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter(std::move(print_figures));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace bench
