#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quor {

// Tells where a sound has died away: the frame at which every channel has
// stayed below a level for a number of frames in a row, counting from a
// start frame (the last note-off, so echoes and releases ring out first).
// Those quiet frames belong to the sound, so a render that stops there ends
// in silence rather than on a cut. A not-a-number sample counts as loud.
// [one thread: the render's]
class SilenceWatch {
public:
    // `threshold`: a linear amplitude; quiet is strictly below it.
    SilenceWatch(std::int64_t fromFrame, std::int64_t quietFrames, float threshold);

    // The linear amplitude of `decibels` dBFS.
    static float amplitudeOf(double decibels);

    // Looks at the block of `frames` frames that starts at `frame` (blocks
    // in order, none skipped). Returns how many of its frames the sound
    // keeps when it ends within this block, or nothing.
    std::optional<int> endIn(std::span<const float* const> channels, std::int64_t frame,
                             int frames);

private:
    bool quietAt(std::span<const float* const> channels, int index) const;

    std::int64_t fromFrame;
    std::int64_t quietFrames;
    float threshold;
    std::int64_t quietRun = 0;
};

} // namespace quor
