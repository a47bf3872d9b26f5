/*
 * Checks wavetables from several sides: a hash of their bits shows that racing and repeated builds
 * give one result, spot values pin chosen entries, noise entries are turned back into generator
 * draws, and a sweep checks the range. build() fills tables shared by the whole process, and the
 * tests then read them through table(). Tests that look at contents call build() first, themselves
 * or in their suite's set-up, so they also hold when run alone.
 */
#include "engine/WaveTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace quor {
namespace {

constexpr int kSine = 0;
constexpr int kSquare = 1;
constexpr int kTriangle = 2;
constexpr int kSaw = 3;
constexpr int kNoise = 4;

// FNV-1a over the bit patterns of all five tables.
std::uint64_t fingerprint() {
    std::uint64_t hash = 1469598103934665603ull;
    for (int w = 0; w < WaveTables::kNumWaveforms; ++w) {
        const float* table = WaveTables::table(w);
        for (int i = 0; i < WaveTables::kTableSize; ++i) {
            // Going by bits tells 0.0 from -0.0 and matches identical NaNs, which == would not.
            // memcpy is the legal way to read a float's bits as an integer.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &table[i], sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

// Must stay the first test of the file: in a fresh process (as CTest runs
// each test) this is the build that two threads race for.
TEST(WaveTablesTest, TwoThreadsBuildingAtOnceSeeTheSameTables) {
    std::uint64_t seenByFirst = 0;
    std::uint64_t seenBySecond = 0;
    std::thread first([&] {
        WaveTables::build();
        // Hashing straight after this thread's own build() catches a build that returns while the
        // other thread is still filling the tables.
        seenByFirst = fingerprint();
    });
    std::thread second([&] {
        WaveTables::build();
        seenBySecond = fingerprint();
    });
    first.join();
    second.join();

    EXPECT_EQ(seenByFirst, seenBySecond);
    EXPECT_EQ(seenByFirst, fingerprint());
    EXPECT_EQ(WaveTables::table(kSine)[11025], 1.0f);
    EXPECT_EQ(WaveTables::table(kSaw)[44099], 1.0f);
}

TEST(WaveTablesTest, BuildingAgainChangesNothing) {
    WaveTables::build();
    const std::uint64_t before = fingerprint();
    WaveTables::build();
    EXPECT_EQ(fingerprint(), before);
}

struct SpotValue {
    int waveform;
    int index;
    float expected;
};

class WaveTablesSpotTest : public testing::TestWithParam<SpotValue> {
protected:
    static void SetUpTestSuite() { WaveTables::build(); }
};

TEST_P(WaveTablesSpotTest, EntryHoldsTheExactValue) {
    const SpotValue spot = GetParam();
    EXPECT_EQ(WaveTables::table(spot.waveform)[spot.index], spot.expected)
        << "waveform " << spot.waveform << " entry " << spot.index;
}

// With a period of 44100 entries the sine peaks at a quarter, 11025, and the square flips at half,
// 22050. Saw and triangle reach their end values at entry 44099 itself.
INSTANTIATE_TEST_SUITE_P(
    ExactEntries, WaveTablesSpotTest,
    testing::Values(SpotValue{kSine, 0, 0.0f}, SpotValue{kSine, 11025, 1.0f},
                    SpotValue{kSquare, 0, -1.0f}, SpotValue{kSquare, 22049, -1.0f},
                    SpotValue{kSquare, 22050, 1.0f}, SpotValue{kSquare, 44099, 1.0f},
                    SpotValue{kTriangle, 0, -1.0f}, SpotValue{kTriangle, 44099, -1.0f},
                    SpotValue{kSaw, 0, -1.0f}, SpotValue{kSaw, 44099, 1.0f}));

struct PrintedValue {
    int waveform;
    int index;
    double printed; // as printed, seven significant digits
};

class WaveTablesPrintedTest : public testing::TestWithParam<PrintedValue> {
protected:
    static void SetUpTestSuite() { WaveTables::build(); }
};

TEST_P(WaveTablesPrintedTest, EntryMatchesThePrintedDigits) {
    const PrintedValue spot = GetParam();
    EXPECT_NEAR(WaveTables::table(spot.waveform)[spot.index], spot.printed, 6e-8)
        << "waveform " << spot.waveform << " entry " << spot.index;
}

// The triangle is -1 at both 0 and 44099, so its crest falls between entries, at 22049.5. Entry
// 22049 is half a step short of it: 1 - 1/22049.5, about 0.99995.
INSTANTIATE_TEST_SUITE_P(RoundedEntries, WaveTablesPrintedTest,
                         testing::Values(PrintedValue{kTriangle, 22049, 0.9999547},
                                         PrintedValue{kNoise, 0, -0.9974975},
                                         PrintedValue{kNoise, 1, 0.1271706},
                                         PrintedValue{kNoise, 2, -0.6133915}));

TEST(WaveTablesTest, NoiseFollowsTheFirstDrawsOfTheGenerator) {
    WaveTables::build();
    constexpr std::array<int, 5> kFirstDraws{41, 18467, 6334, 26500, 19169};
    const float* noise = WaveTables::table(kNoise);
    for (std::size_t i = 0; i < kFirstDraws.size(); ++i) {
        // Inverts entry = 2 * draw / 32767 - 1: draw 41 is stored as -0.9974975 and comes back as
        // about 41. lround absorbs the float's rounding error.
        const double draw = (static_cast<double>(noise[i]) + 1.0) / 2.0 * 32767.0;
        EXPECT_EQ(std::lround(draw), kFirstDraws[i]) << "entry " << i;
    }
}

TEST(WaveTablesTest, EveryEntryLiesBetweenMinusOneAndOne) {
    WaveTables::build();
    for (int w = 0; w < WaveTables::kNumWaveforms; ++w) {
        const float* table = WaveTables::table(w);
        for (int i = 0; i < WaveTables::kTableSize; ++i) {
            // Written as two comparisons that must hold, so a NaN fails too.
            ASSERT_TRUE(table[i] >= -1.0f && table[i] <= 1.0f)
                << "waveform " << w << " entry " << i << " = " << table[i];
        }
    }
}

// Compares addresses, not contents, so no build() is needed.
TEST(WaveTablesTest, TableNumberOutsideTheFiveAnswersTheNearestTable) {
    EXPECT_EQ(WaveTables::table(-3), WaveTables::table(kSine));
    EXPECT_EQ(WaveTables::table(5), WaveTables::table(kNoise));
    EXPECT_EQ(WaveTables::table(1000000), WaveTables::table(kNoise));
}

} // namespace
} // namespace quor
