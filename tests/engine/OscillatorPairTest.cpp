/*
 * Checks that the pair hands out its two oscillators by index, adds their stereo frames, and
 * passes note, velocity, phase reset and sample rate on to both. The wave tables are built once
 * before the first test, since rendering reads them, and each test starts with a fresh pair.
 */
#include "engine/OscillatorPair.h"

#include "engine/WaveTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace quor {
namespace {

constexpr int kSquare = 1;
constexpr int kSaw = 3;

class OscillatorPairTest : public testing::Test {
protected:
    static void SetUpTestSuite() { WaveTables::build(); }

    OscillatorPair pair;
};

TEST_F(OscillatorPairTest, IndexZeroAndOneReachTheTwoOscillatorsAndNothingElseDoes) {
    ASSERT_NE(pair.at(0), nullptr);
    ASSERT_NE(pair.at(1), nullptr);
    EXPECT_NE(pair.at(0), pair.at(1));
    for (const std::int32_t index : std::array<std::int32_t, 4>{2, 5, -1, INT32_MIN}) {
        EXPECT_EQ(pair.at(index), nullptr) << "index " << index;
        EXPECT_EQ(static_cast<const OscillatorPair&>(pair).at(index), nullptr);
    }
}

TEST_F(OscillatorPairTest, RenderSumsBothOscillatorsPerChannel) {
    pair.at(0)->setWaveform(kSquare); // -0.5 centred
    pair.at(0)->setPan(1.0f);         // (-0.75, 0)
    pair.at(1)->setWaveform(kSaw);    // -0.5 centred
    pair.at(1)->setAmp(0.5f);         // (-0.25, -0.25)
    // Left is -0.75 + -0.25 = -1 and right is 0 + -0.25, all exact in binary, so exact comparison
    // holds.
    const StereoFrame frame = pair.render();
    EXPECT_EQ(frame.left, -1.0f);
    EXPECT_EQ(frame.right, -0.25f);
}

TEST_F(OscillatorPairTest, NoteVelocityAndResetReachBoth) {
    pair.setNote(81);
    pair.setVelocity(0.25f);
    // One render moves both phases off zero; without it the reset below would have nothing to
    // undo.
    pair.render();
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pair.at(i)->getFrequency(), 880.0f);
        EXPECT_EQ(pair.at(i)->getVelocity(), 0.25f);
        EXPECT_GT(pair.at(i)->getPhase(), 0.0f);
    }
    pair.resetPhases();
    EXPECT_EQ(pair.at(0)->getPhase(), 0.0f);
    EXPECT_EQ(pair.at(1)->getPhase(), 0.0f);
}

TEST_F(OscillatorPairTest, SampleRateReachesBoth) {
    pair.setSampleRate(22050);
    // 2205 / 22050 gives a step of 0.1; an oscillator still at 44100 would show 0.05.
    pair.at(0)->setFrequency(2205.0f);
    pair.at(1)->setFrequency(2205.0f);
    pair.render();
    EXPECT_EQ(pair.at(0)->getPhase(), 0.1f);
    EXPECT_EQ(pair.at(1)->getPhase(), 0.1f);
}

} // namespace
} // namespace quor
