/*
 * Counts quiet frames in a row and reports the frame that completes the run. The count carries
 * over from one call to the next, so a silence may span blocks.
 */
#include "host/SilenceWatch.h"

#include <algorithm>
#include <cmath>

namespace quor {

SilenceWatch::SilenceWatch(std::int64_t fromFrame, std::int64_t quietFrames, float threshold)
    : fromFrame(fromFrame), quietFrames(std::max<std::int64_t>(quietFrames, 1)),
      threshold(threshold) {}

// Every 20 dB is a factor of ten: -60 gives 0.001.
float SilenceWatch::amplitudeOf(double decibels) {
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

bool SilenceWatch::quietAt(std::span<const float* const> channels, int index) const {
    return std::all_of(channels.begin(), channels.end(), [this, index](const float* channel) {
        // Written so that NaN, which compares false, is loud.
        return std::fabs(channel[index]) < threshold;
    });
}

std::optional<int> SilenceWatch::endIn(std::span<const float* const> channels, std::int64_t frame,
                                       int frames) {
    // With fromFrame 1000, a 256-frame block at 900 starts counting at 100; a block wholly before
    // fromFrame is skipped.
    const int first = static_cast<int>(std::clamp<std::int64_t>(fromFrame - frame, 0, frames));
    for (int i = first; i < frames; ++i) {
        quietRun = quietAt(channels, i) ? quietRun + 1 : 0;
        if (quietRun >= quietFrames) {
            return i + 1;
        }
    }
    return std::nullopt;
}

} // namespace quor
