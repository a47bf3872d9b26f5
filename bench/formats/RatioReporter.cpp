/*
 * Notes each benchmark's CPU and real time while the normal console report is printed, then
 * compares them with one reference. The library calls ReportRuns() during the run, which fills two
 * maps by benchmark name; printRatios() reads them through timeOf() and so belongs after the run.
 */
#include "bench/formats/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quor::bench {

RatioReporter::RatioReporter(std::string reference) : reference(std::move(reference)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The name without suffixes such as the repetition count, so that single runs and their
        // median share one key.
        const std::string& name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            medians[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
        } else if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
            singles[name].push_back({run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()});
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<RatioReporter::Times> RatioReporter::timeOf(const std::string& name) const {
    if (const auto found = medians.find(name); found != medians.end()) {
        return found->second;
    }
    const auto found = singles.find(name);
    if (found == singles.end() || found->second.empty()) {
        return std::nullopt;
    }
    // A copy, because nth_element reorders its input and this method is const.
    std::vector<Times> times = found->second;
    // With an even count this is the upper of the two middle values: of 4 times, the third
    // smallest.
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end(),
                     [](const Times& a, const Times& b) { return a.cpu < b.cpu; });
    // Read before the second pass reorders the times. The two medians are taken separately and may
    // come from different runs.
    const double cpu = middle->cpu;
    std::nth_element(times.begin(), middle, times.end(),
                     [](const Times& a, const Times& b) { return a.real < b.real; });
    return Times{cpu, middle->real};
}

void RatioReporter::printRatios(const std::vector<std::string>& names) const {
    const auto base = timeOf(reference);
    if (!base) {
        std::printf("\nNo time for %s: no ratios.\n", reference.c_str());
        return;
    }
    std::printf("\n%s's time / each format's time (above 1: faster than it):\n", reference.c_str());
    for (const std::string& name : names) {
        // A benchmark without a time, for example one filtered out, gets no line. A reference of
        // 30 ms against 10 ms prints 3.000.
        if (const auto time = timeOf(name)) {
            std::printf("  %-20s %7.3f by CPU time, %7.3f by real time\n", name.c_str(),
                        base->cpu / time->cpu, base->real / time->real);
        }
    }
    std::fflush(stdout);
}

} // namespace quor::bench
