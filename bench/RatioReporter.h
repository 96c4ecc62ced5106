#pragma once
// The console report of Google Benchmark, keeping each run's real time per iteration so a
// program can print ratios between benchmarks measured in the same run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    // "1.23", or "-" when either run is missing.
    std::string Ratio(const std::string& a, const std::string& b) const {
        auto x = times.find(a), y = times.find(b);
        return x != times.end() && y != times.end() && y->second > 0 ? fmt::format("{:.2f}", x->second / y->second) : "-";
    }

    std::map<std::string, double> times;
};

// Runs the registered benchmarks into the reporter, with the command line's benchmark flags.
// False, having run nothing, for an argument the library does not know.
inline bool RunBenchmarks(int& argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
