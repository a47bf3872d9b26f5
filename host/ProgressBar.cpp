/*
 * Draws render progress on one terminal line by returning to its start and writing over it.
 * update() may be called as often as the caller likes, since it drops calls that come too early or
 * too soon after the last drawing. finish() blanks the line, and the destructor calls it too.
 */
#include "host/ProgressBar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace quor {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

} // namespace

// A rate that is not positive becomes 1, so update() can divide by it.
ProgressBar::ProgressBar(std::ostream& stream, bool enabled, double sampleRate)
    : stream(stream), enabled(enabled), rate(sampleRate > 0.0 ? sampleRate : 1.0) {}

ProgressBar::~ProgressBar() {
    finish();
}

void ProgressBar::update(std::int64_t done, std::int64_t total) {
    if (!enabled || total <= 0) {
        return;
    }
    const auto now = Clock::now();
    if (now - started < kQuietStart || (drawn && now - lastDrawn < kRedrawInterval)) {
        return;
    }
    lastDrawn = now;
    drawn = true;
    const double fraction = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kBarWidth);
    // The time left at the pace so far.
    const double elapsed = std::chrono::duration<double>(now - started).count();
    // With 10 s elapsed at a fraction of 0.25, 10 * 0.75 / 0.25 gives 30 s left; the 0.5 rounds to
    // the nearest second. At fraction 0 there is no pace yet, so 0 is shown.
    const auto left =
        static_cast<long long>(fraction > 0.0 ? elapsed * (1.0 - fraction) / fraction + 0.5 : 0.0);
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(), "\r[%s%s] %3d%%  %.1f / %.1f s  %lld:%02lld left ",
                  std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '-').c_str(),
                  static_cast<int>(fraction * 100.0), done / rate, total / rate, left / 60,
                  left % 60);
    stream << line.data() << std::flush;
}

void ProgressBar::finish() {
    if (drawn) {
        stream << "\r" << std::string(kBarWidth + 48, ' ') << "\r" << std::flush;
        // Makes a second call, such as the destructor's, print nothing.
        drawn = false;
    }
}

} // namespace quor
