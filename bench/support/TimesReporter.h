// A console reporter that also keeps each benchmark's time per iteration, so that a benchmark
// program can print the ratios of runs measured in the same process.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time per iteration of a run such as "BM_Read/1000", in the benchmark's time unit;
    // nothing when that run was not made (filtered out, say).
    std::optional<double> Time(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace bench
