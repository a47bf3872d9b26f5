/*
 * Checks the detector that decides on which frame a sound has died away. Short hand-written
 * signals go through endOf, which keeps one SilenceWatch across consecutive blocks and turns its
 * answer, counted within a block, into a frame of the whole signal. Running the same signals in
 * several block sizes shows that the quiet run is counted across calls. Separate tests cover
 * several channels and the conversion from decibels.
 */
#include "host/SilenceWatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quor {
namespace {

constexpr float kLevel = 0.001f;
// Ordered comparisons with NaN are false, so a check for size >= level would take it for quiet.
// The table expects it to restart the count.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Feeds one channel in blocks of `block` frames; the frame the sound ends
// on, or -1.
std::int64_t endOf(const std::vector<float>& samples, std::int64_t fromFrame,
                   std::int64_t quietFrames, int block) {
    SilenceWatch watch(fromFrame, quietFrames, kLevel);
    for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t>(block)) {
        // The last block may be short: 8 samples in blocks of 3 go in as 3, 3 and 2.
        const int frames = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(block), samples.size() - start));
        const std::array<const float*, 1> channels{samples.data() + start};
        if (const auto kept = watch.endIn(channels, static_cast<std::int64_t>(start), frames)) {
            // The answer is how many frames of this block to keep. With a loud frame 3, a quiet
            // run of 4 and blocks of 3, the block at 6 answers 2, which gives 6 + 2 = 8.
            EXPECT_GE(*kept, 1);
            EXPECT_LE(*kept, frames);
            return static_cast<std::int64_t>(start) + *kept;
        }
    }
    return -1;
}

TEST(SilenceWatchTest, EndsAfterTheQuietRunWhateverTheBlocks) {
    const float loud = kLevel; // at the level is not below it
    const float quiet = 0.999f * kLevel;
    struct Case {
        const char* what;
        std::vector<float> samples;
        std::int64_t fromFrame;
        std::int64_t quietFrames;
        std::int64_t end;
    };
    const std::vector<Case> cases{
        {"quiet throughout", std::vector<float>(20, quiet), 0, 4, 4},
        {"a loud frame starts the count again", {0, 0, 0, loud, 0, 0, 0, 0, 0}, 0, 4, 8},
        {"negative samples count by size", {0, 0, -loud, 0, 0, 0, 0}, 0, 4, 7},
        {"not a number is loud", {0, 0, kNaN, 0, 0, 0, 0}, 0, 4, 7},
        {"nothing before the start counts", {0, 0, 0, 0, 0, 0, 0, 0}, 3, 4, 7},
        {"sound before the start is no matter", {loud, loud, loud, 0, 0, 0, 0}, 3, 4, 7},
        {"never quiet long enough", {0, 0, 0, loud, 0, 0, 0}, 0, 4, -1},
    };
    for (const Case& c : cases) {
        // Blocks of 1 split every run, while 64 is longer than any of the signals and takes each
        // in one call.
        for (const int block : {1, 2, 3, 64}) {
            EXPECT_EQ(endOf(c.samples, c.fromFrame, c.quietFrames, block), c.end)
                << c.what << ", blocks of " << block;
        }
    }
}

// One loud frame in one channel is enough to restart the count. It is the last of the first block,
// so the second block has to supply all four quiet frames itself.
TEST(SilenceWatchTest, EveryChannelMustBeQuiet) {
    const std::array<float, 4> silent{};
    const std::array<float, 4> ringing{0.0f, 0.0f, 0.0f, 2.0f * kLevel};
    SilenceWatch watch(0, 4, kLevel);
    const std::array<const float*, 2> channels{silent.data(), ringing.data()};
    EXPECT_FALSE(watch.endIn(channels, 0, 4).has_value());
    const std::array<const float*, 2> both{silent.data(), silent.data()};
    EXPECT_EQ(watch.endIn(both, 4, 4), 4);
}

// Amplitude is 10^(dB/20), so -90 dB is about 3.16e-5; a power ratio would give 1e-9.
TEST(SilenceWatchTest, DecibelsAreOfAmplitude) {
    EXPECT_EQ(SilenceWatch::amplitudeOf(0.0), 1.0f);
    EXPECT_NEAR(SilenceWatch::amplitudeOf(-90.0), 3.1623e-5f, 1e-9f);
    EXPECT_NEAR(SilenceWatch::amplitudeOf(-20.0 * std::log10(2.0)), 0.5f, 1e-7f);
}

} // namespace
} // namespace quor
