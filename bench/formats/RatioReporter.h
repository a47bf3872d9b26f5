#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quor::bench {

// The console's report, and each benchmark's time kept for the ratios
// printed after the run: the median of the repetitions where there is one,
// else the median of the runs reported one by one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `reference`: the benchmark every other is compared with.
    explicit RatioReporter(std::string reference);

    void ReportRuns(const std::vector<Run>& runs) override;

    // For each benchmark named, the reference's time divided by its time
    // (above 1: faster than the reference), by CPU and by real time.
    void printRatios(const std::vector<std::string>& names) const;

private:
    struct Times {
        double cpu;
        double real;
    };

    std::optional<Times> timeOf(const std::string& name) const;

    std::string reference;
    std::map<std::string, Times> medians;
    std::map<std::string, std::vector<Times>> singles;
};

} // namespace quor::bench
