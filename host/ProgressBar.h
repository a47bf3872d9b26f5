#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace quor {

// A one-line progress bar redrawn in place, with the time left at the pace
// so far. It stays hidden for the first
// second, so short renders print nothing, and redraws at most ten times a
// second. Meant for a terminal only; the caller decides whether it is one.
class ProgressBar {
public:
    ProgressBar(std::ostream& stream, bool enabled, double sampleRate);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::int64_t done, std::int64_t total);
    // Removes the bar from the line if it was drawn.
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& stream;
    bool enabled;
    double rate;
    bool drawn = false;
    Clock::time_point started = Clock::now();
    Clock::time_point lastDrawn{};
};

} // namespace quor
