/*
 * Pins one oscillator down to exact float values: pitch, phase wrap, the table entry a phase
 * reads, the pan law, and the limits on pan, amp and velocity. A render reads the table at the
 * current phase, scales the entry by 0.5, pan, velocity and amp, and moves the phase on by
 * frequency over sample rate only after the read. The derived fixtures share the base's table
 * building and add a parameter type, so one rule runs over a list of cases.
 */
#include "engine/Oscillator.h"

#include "engine/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quor {
namespace {

constexpr int kSine = 0;
constexpr int kSquare = 1;
constexpr int kSaw = 3;
constexpr int kNoise = 4;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The wrap exactly as the phase rule states it, one subtraction at a time.
float wrapBySubtraction(float phase) {
    // Strictly greater, so exactly 1 stays 1 while 1.25 becomes 0.25. A phase too large for a
    // float to register the loss of 1 would loop for ever, so keep the cases below that size.
    while (phase > 1.0f) {
        phase -= 1.0f;
    }
    return phase;
}

class OscillatorTest : public testing::Test {
protected:
    // Google Test runs this once for each suite, the derived fixtures included, so the build has
    // to stand repeated calls.
    static void SetUpTestSuite() { WaveTables::build(); }

    Oscillator osc;
};

struct PitchCase {
    int key;
    float hz;
};

class OscillatorPitchTest : public OscillatorTest, public testing::WithParamInterface<PitchCase> {};

TEST_P(OscillatorPitchTest, KeyGivesTheEqualTemperedPitch) {
    osc.setNote(static_cast<std::uint8_t>(GetParam().key));
    // Expected values follow 440 * 2^((key - 69) / 12), rounded to float: key 81 is twelve steps
    // up, so 880.
    EXPECT_EQ(osc.getFrequency(), GetParam().hz) << "key " << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(Keys, OscillatorPitchTest,
                         testing::Values(PitchCase{0, 8.1757994f}, PitchCase{60, 261.62558f},
                                         PitchCase{69, 440.0f}, PitchCase{81, 880.0f},
                                         PitchCase{127, 12543.854f}));

TEST_F(OscillatorTest, KeyAbove127LeavesThePitchAlone) {
    // 440 is set first, so a key folded or clamped into range would show as another pitch.
    osc.setNote(69);
    osc.setNote(128);
    EXPECT_EQ(osc.getFrequency(), 440.0f);
    osc.setNote(255);
    EXPECT_EQ(osc.getFrequency(), 440.0f);
}

struct FrequencyCase {
    float requested;
    float stored;
};

class OscillatorFrequencyTest : public OscillatorTest,
                                public testing::WithParamInterface<FrequencyCase> {};

TEST_P(OscillatorFrequencyTest, UnusablePitchRunsAtOneHertz) {
    // With 500 already stored, a setter that merely ignored a bad value would leave 500 and fail;
    // zero, negative, NaN and infinite requests have to give 1.
    osc.setFrequency(500.0f);
    osc.setFrequency(GetParam().requested);
    EXPECT_EQ(osc.getFrequency(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, OscillatorFrequencyTest,
                         testing::Values(FrequencyCase{220.0f, 220.0f}, FrequencyCase{0.0f, 1.0f},
                                         FrequencyCase{-5.0f, 1.0f}, FrequencyCase{kNaN, 1.0f},
                                         FrequencyCase{kInf, 1.0f}, FrequencyCase{-kInf, 1.0f}));

TEST_F(OscillatorTest, EveryNoteStartsAtEntryZero) {
    for (int w = 0; w < WaveTables::kNumWaveforms; ++w) {
        osc.setWaveform(w);
        osc.setFrequency(1234.5f);
        // Moves the phase off zero, so the reset has something to do before the second render
        // reads entry 0.
        osc.render();
        osc.resetPhase();
        const StereoFrame frame = osc.render();
        const float expected = WaveTables::table(w)[0] * 0.5f;
        EXPECT_EQ(frame.left, expected) << "waveform " << w;
        EXPECT_EQ(frame.right, expected) << "waveform " << w;
    }
}

TEST_F(OscillatorTest, PhaseOfExactlyOneReadsTheLastEntryThenWrapsToTheIncrement) {
    osc.setWaveform(kSaw);
    osc.setFrequency(11025.0f); // a quarter cycle per sample at 44100 Hz
    osc.setPhaseForTest(1.0f);
    const StereoFrame frame = osc.render();
    EXPECT_EQ(frame.left, 0.5f); // saw entry 44099 is +1
    // The entry is read first and the phase moves after: 1 + 0.25 = 1.25, which wraps to 0.25.
    EXPECT_EQ(osc.getPhase(), 0.25f);
}

TEST_F(OscillatorTest, PhaseReachingOneExactlyStaysOneAndReadsTheLastEntry) {
    osc.setWaveform(kSaw);
    osc.setFrequency(11025.0f);
    // Quarters add up without rounding: 0.25, 0.5, 0.75, 1. The fourth sum isn't above 1, so it
    // doesn't wrap, and the fifth render reads the last entry instead of entry 0.
    for (int i = 0; i < 4; ++i) {
        osc.render();
    }
    EXPECT_EQ(osc.getPhase(), 1.0f);
    EXPECT_EQ(osc.render().left, 0.5f);
}

struct WrapCase {
    float hz;
    std::uint32_t rate;
    float startPhase;
};

class OscillatorWrapTest : public OscillatorTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(OscillatorWrapTest, PhaseComesBackInsideTheCycleAsRepeatedSubtractionWould) {
    const WrapCase c = GetParam();
    osc.setSampleRate(c.rate);
    osc.setFrequency(c.hz);
    osc.setPhaseForTest(c.startPhase);
    float expected = c.startPhase;
    // Divided in float so that the expected phase picks up the same rounding as the oscillator's;
    // the comparison below allows no tolerance.
    const float increment = c.hz / static_cast<float>(c.rate);
    for (int i = 0; i < 50; ++i) {
        osc.render();
        expected = wrapBySubtraction(expected + increment);
        ASSERT_EQ(osc.getPhase(), expected) << "sample " << i;
        ASSERT_TRUE(osc.getPhase() >= 0.0f && osc.getPhase() <= 1.0f);
    }
}

// 44100 Hz and 132300 Hz step by whole cycles, 1 and 3, and so come to rest on phase 1, not 0.
// 100000 Hz steps by about 2.27 and needs two or three subtractions; 7.3e8 Hz needs over sixteen
// thousand per sample.
INSTANTIATE_TEST_SUITE_P(
    AboveAndBelowTheRate, OscillatorWrapTest,
    testing::Values(WrapCase{440.0f, 44100, 0.0f}, WrapCase{12543.854f, 44100, 0.99f},
                    WrapCase{44100.0f, 44100, 0.0f}, WrapCase{100000.0f, 44100, 0.0f},
                    WrapCase{132300.0f, 44100, 0.0f}, WrapCase{987654.3f, 48000, 0.3f},
                    WrapCase{7.3e8f, 44100, 0.7f}));

TEST_F(OscillatorTest, AbsurdPitchKeepsThePhaseInsideTheCycle) {
    osc.setWaveform(kSaw);
    // Each step is about 7.7e33 cycles, where taking off 1 changes nothing, so only the range is
    // checked and the subtraction loop isn't used.
    osc.setFrequency(std::numeric_limits<float>::max());
    for (int i = 0; i < 3; ++i) {
        const StereoFrame frame = osc.render();
        EXPECT_TRUE(std::isfinite(frame.left));
        EXPECT_TRUE(osc.getPhase() >= 0.0f && osc.getPhase() <= 1.0f);
    }
}

struct PhaseExtreme {
    float phase;
    float sawEntry;
};

class OscillatorPhaseExtremeTest : public OscillatorTest,
                                   public testing::WithParamInterface<PhaseExtreme> {};

TEST_P(OscillatorPhaseExtremeTest, IndexStaysInsideTheTable) {
    osc.setWaveform(kSaw);
    osc.setPhaseForTest(GetParam().phase);
    EXPECT_EQ(osc.render().left, GetParam().sawEntry * 0.5f);
}

// Phases above 1, infinity included, read the last saw entry, +1; negative ones and NaN read entry
// 0, -1.
INSTANTIATE_TEST_SUITE_P(Phases, OscillatorPhaseExtremeTest,
                         testing::Values(PhaseExtreme{1.0f, 1.0f}, PhaseExtreme{1.5f, 1.0f},
                                         PhaseExtreme{kInf, 1.0f}, PhaseExtreme{-0.5f, -1.0f},
                                         PhaseExtreme{kNaN, -1.0f}));

// Factors are relative to the centred value. Turning towards +1 raises left by half the pan and
// lowers right by all of it: pan 0.5 gives 1 + 0.25 and 1 - 0.5. Negative pan mirrors this.
struct PanCase {
    float pan;
    float leftFactor;
    float rightFactor;
};

class OscillatorPanTest : public OscillatorTest, public testing::WithParamInterface<PanCase> {};

TEST_P(OscillatorPanTest, PanScalesTheCentredValue) {
    const PanCase c = GetParam();
    osc.setWaveform(kSquare); // entry 0 is -1, so the centred value is -0.5
    osc.setPan(c.pan);
    const StereoFrame frame = osc.render();
    EXPECT_EQ(frame.left, -0.5f * c.leftFactor) << "pan " << c.pan;
    EXPECT_EQ(frame.right, -0.5f * c.rightFactor) << "pan " << c.pan;
}

INSTANTIATE_TEST_SUITE_P(PanLaw, OscillatorPanTest,
                         testing::Values(PanCase{0.0f, 1.0f, 1.0f}, PanCase{1.0f, 1.5f, 0.0f},
                                         PanCase{-1.0f, 0.0f, 1.5f}, PanCase{0.5f, 1.25f, 0.5f},
                                         PanCase{-0.5f, 0.5f, 1.25f}));

// Shared by the pan, amp and velocity suites, which differ in what NaN becomes: pan keeps its
// earlier value, the other two fall to 0.
struct ClampCase {
    float given;
    float stored;
};

class OscillatorPanClampTest : public OscillatorTest,
                               public testing::WithParamInterface<ClampCase> {};

TEST_P(OscillatorPanClampTest, PanIsKeptBetweenMinusOneAndOne) {
    osc.setPan(0.25f);
    osc.setPan(GetParam().given);
    EXPECT_EQ(osc.getPan(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Pans, OscillatorPanClampTest,
                         testing::Values(ClampCase{2.0f, 1.0f}, ClampCase{-3.0f, -1.0f},
                                         ClampCase{kInf, 1.0f}, ClampCase{-kInf, -1.0f},
                                         ClampCase{kNaN, 0.25f}, ClampCase{-0.75f, -0.75f}));

class OscillatorAmpTest : public OscillatorTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(OscillatorAmpTest, AmpIsNeverNegativeNorUnbounded) {
    osc.setAmp(GetParam().given);
    EXPECT_EQ(osc.getAmp(), GetParam().stored);
}

// 2 passes unchanged, so levels above 1 are allowed; the ceiling shows only at 1e30 and infinity.
INSTANTIATE_TEST_SUITE_P(Amps, OscillatorAmpTest,
                         testing::Values(ClampCase{0.5f, 0.5f}, ClampCase{2.0f, 2.0f},
                                         ClampCase{-1.0f, 0.0f}, ClampCase{kNaN, 0.0f},
                                         ClampCase{kInf, Oscillator::kMaxAmp},
                                         ClampCase{1e30f, Oscillator::kMaxAmp}));

class OscillatorVelocityTest : public OscillatorTest,
                               public testing::WithParamInterface<ClampCase> {};

TEST_P(OscillatorVelocityTest, VelocityIsKeptBetweenZeroAndOne) {
    osc.setVelocity(GetParam().given);
    EXPECT_EQ(osc.getVelocity(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Velocities, OscillatorVelocityTest,
                         testing::Values(ClampCase{0.5f, 0.5f}, ClampCase{-1.0f, 0.0f},
                                         ClampCase{kNaN, 0.0f}, ClampCase{2.0f, 1.0f},
                                         ClampCase{kInf, 1.0f}));

TEST_F(OscillatorTest, SilencedOscillatorGivesExactZerosWhileItsPhaseMoves) {
    osc.setWaveform(kSquare);
    osc.setFrequency(441.0f);
    osc.setVelocity(0.0f);
    StereoFrame frame = osc.render();
    EXPECT_EQ(frame.left, 0.0f);
    EXPECT_EQ(frame.right, 0.0f);
    EXPECT_EQ(osc.getPhase(), 0.01f);

    // Full velocity again, so the silence below can come from amp alone.
    osc.setVelocity(1.0f);
    osc.setAmp(0.0f);
    frame = osc.render();
    EXPECT_EQ(frame.left, 0.0f);
    EXPECT_EQ(frame.right, 0.0f);
    EXPECT_EQ(osc.getPhase(), 0.01f + 0.01f);
}

TEST_F(OscillatorTest, LevelsMultiplyInOrder) {
    osc.setWaveform(kSquare);
    osc.setVelocity(0.5f);
    osc.setAmp(0.25f);
    const StereoFrame frame = osc.render();
    // -1 * 0.5 (centre) * 0.5 (velocity) * 0.25 (amp) = -0.0625.
    EXPECT_EQ(frame.left, -1.0f * 0.5f * 0.5f * 0.25f);
}

TEST_F(OscillatorTest, WaveformNumberIsKeptInsideTheFiveTables) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {3, 3}, {-1, 0}, {5, 4}, {1000, 4}, {std::numeric_limits<std::int32_t>::min(), 0}};
    for (const auto& [given, stored] : cases) {
        osc.setWaveform(given);
        EXPECT_EQ(osc.getWaveform(), stored) << "given " << given;
    }
    // 99 is held at 4, and the sample shows that the render uses the held number to pick its
    // table.
    osc.setWaveform(99);
    EXPECT_EQ(osc.render().left, WaveTables::table(kNoise)[0] * 0.5f);
}

TEST_F(OscillatorTest, SampleRateZeroMeans44100) {
    // 48000 comes first, so a zero that was merely ignored would give 441 / 48000 rather than
    // 0.01.
    osc.setSampleRate(48000);
    osc.setSampleRate(0);
    osc.setFrequency(441.0f);
    osc.render();
    EXPECT_EQ(osc.getPhase(), 441.0f / 44100.0f);
}

} // namespace
} // namespace quor
