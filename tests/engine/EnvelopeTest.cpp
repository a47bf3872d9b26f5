/*
 * Checks the envelope's sample-by-sample output against exact float values. Two kinds of call
 * drive it: advance() moves the count on, while level() returns the current value and also carries
 * out a stage change that has become due. The helper run() alternates them, so after n samples the
 * count stands at n but the level there has not been read, and a stage ending at n is still in
 * progress. Many tests therefore make one more level() call before they expect the next stage or
 * an idle envelope.
 */
#include "engine/Envelope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace quor {
namespace {

// Given to setSustain below, where it must leave the earlier value in place; clamping alone has no
// sensible result for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The engine's calling order: the level once, then one count.
std::vector<float> run(Envelope& envelope, int samples) {
    // Holds the levels at counts 0 to samples - 1, measured from wherever the envelope stood on
    // entry.
    std::vector<float> levels;
    for (int i = 0; i < samples; ++i) {
        levels.push_back(envelope.level());
        envelope.advance();
    }
    return levels;
}

// The tests compare with ==, so expected values must round as the envelope's do. Both counts are
// converted before dividing; an integer division would give 0 for every k below n.
float fraction(std::uint32_t k, std::uint32_t n) {
    return static_cast<float>(k) / static_cast<float>(n);
}

// One time and its length at two rates, with the fractional sample dropped: 7 ms at 44100 Hz is
// 308.7, stored as 308, while at 48000 Hz it is exactly 336.
struct LengthCase {
    std::uint32_t ms;
    std::uint32_t at44100;
    std::uint32_t at48000;
};

class EnvelopeLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(EnvelopeLengthTest, MillisecondsBecomeWholeSamples) {
    const LengthCase c = GetParam();
    for (const auto& [rate, expected] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {44100, c.at44100}, {48000, c.at48000}}) {
        Envelope envelope;
        envelope.setSampleRate(rate);
        envelope.setAttack(c.ms);
        envelope.setDecay(c.ms);
        envelope.setRelease(c.ms);
        EXPECT_EQ(envelope.getAttackLength(), expected) << c.ms << " ms at " << rate;
        EXPECT_EQ(envelope.getDecayLength(), expected) << c.ms << " ms at " << rate;
        EXPECT_EQ(envelope.getReleaseLength(), expected) << c.ms << " ms at " << rate;
        // The time reads back in milliseconds as given, not as a value worked back from the
        // truncated length.
        EXPECT_EQ(envelope.getAttack(), c.ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, EnvelopeLengthTest,
                         testing::Values(LengthCase{0, 0, 0}, LengthCase{1, 44, 48},
                                         LengthCase{7, 308, 336}, LengthCase{10, 441, 480},
                                         LengthCase{350, 15435, 16800},
                                         LengthCase{1000, 44100, 48000},
                                         LengthCase{10000, 441000, 480000}));

// 10001 probes just past the limit, and the largest uint32 shows that the limit is applied before
// any multiplication could wrap. No rate is set here, so 441000 also fixes 44100 Hz as the
// starting rate.
TEST(EnvelopeTest, TimesAbove10000MillisecondsAreClamped) {
    Envelope envelope;
    envelope.setAttack(20000);
    envelope.setDecay(std::numeric_limits<std::uint32_t>::max());
    envelope.setRelease(10001);
    EXPECT_EQ(envelope.getAttack(), 10000u);
    EXPECT_EQ(envelope.getDecay(), 10000u);
    EXPECT_EQ(envelope.getRelease(), 10000u);
    EXPECT_EQ(envelope.getAttackLength(), 441000u);
}

// A session that changes rate after the times were set: a moved envelope
// must count exactly as one made at the new rate, both from a fresh trigger
// and in the middle of a note, where the positions it counted stay.
struct RateMove {
    std::uint32_t from;
    std::uint32_t to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RateMove. Without it a failing case prints the struct's raw bytes.
void PrintTo(const RateMove& move, std::ostream* out) {
    *out << move.from << " Hz to " << move.to << " Hz";
}

class EnvelopeRateMoveTest : public testing::TestWithParam<RateMove> {
protected:
    // Times whose lengths truncate differently from rate to rate.
    static void setTimes(Envelope& envelope) {
        // For example, 7 ms is 308 samples at 44100 Hz and 617 at 88200 Hz. Doubling the stored
        // 308 would give 616, so the lengths have to be worked out again from the milliseconds.
        envelope.setAttack(7);
        envelope.setDecay(12);
        envelope.setSustain(0.4f);
        envelope.setRelease(33);
    }

    // Every stage and the end, at any of the rates.
    static std::vector<float> play(Envelope& envelope) {
        // The counts must outlast the stages at the highest rate used, 192000 Hz: attack and decay
        // take 1344 + 2304 = 3648 samples, and the release takes 6336. A higher rate or longer
        // times would need larger counts.
        std::vector<float> levels = run(envelope, 4000);
        envelope.release();
        const std::vector<float> release = run(envelope, 7000);
        levels.insert(levels.end(), release.begin(), release.end());
        return levels;
    }
};

TEST_P(EnvelopeRateMoveTest, MovedEnvelopeCountsAsOneMadeAtTheNewRate) {
    const RateMove move = GetParam();
    Envelope moved;
    moved.setSampleRate(move.from);
    setTimes(moved);
    moved.setSampleRate(move.to);
    Envelope made;
    made.setSampleRate(move.to);
    setTimes(made);

    EXPECT_EQ(moved.getAttack(), made.getAttack());
    EXPECT_EQ(moved.getDecay(), made.getDecay());
    EXPECT_EQ(moved.getRelease(), made.getRelease());
    moved.trigger();
    made.trigger();
    EXPECT_EQ(play(moved), play(made));
    // Confirms that play() was long enough to reach the end, so the comparison above covered the
    // whole release.
    EXPECT_FALSE(made.isActive());
}

TEST_P(EnvelopeRateMoveTest, MoveDuringANoteKeepsThePositions) {
    const RateMove move = GetParam();
    Envelope moved;
    moved.setSampleRate(move.from);
    setTimes(moved);
    Envelope made;
    made.setSampleRate(move.to);
    setTimes(made);
    moved.trigger();
    made.trigger();
    // Both still in the attack: the shortest is 154 samples, at 22050 Hz.
    for (int i = 0; i < 100; ++i) {
        moved.advance();
        made.advance();
    }
    // The count of 100 stays while the length changes under it. Going from 44100 to 22050 Hz, the
    // next level is 100/154 instead of 100/308.
    moved.setSampleRate(move.to);
    EXPECT_EQ(play(moved), play(made));
}

// The last pair moves to rate 0, which both envelopes must take as 44100 Hz.
INSTANTIATE_TEST_SUITE_P(Rates, EnvelopeRateMoveTest,
                         testing::Values(RateMove{44100, 22050}, RateMove{44100, 48000},
                                         RateMove{44100, 88200}, RateMove{44100, 96000},
                                         RateMove{44100, 192000}, RateMove{96000, 0}));

// Going through 48000 first shows that 0 selects 44100 and does not merely keep the current rate,
// which would give 480.
TEST(EnvelopeTest, SampleRateZeroMeans44100) {
    Envelope envelope;
    envelope.setSampleRate(48000);
    envelope.setSampleRate(0);
    envelope.setAttack(10);
    EXPECT_EQ(envelope.getAttackLength(), 441u);
}

struct SustainCase {
    float given;
    float stored;
};

class EnvelopeSustainTest : public testing::TestWithParam<SustainCase> {};

TEST_P(EnvelopeSustainTest, SustainIsKeptBetweenZeroAndOne) {
    Envelope envelope;
    // A starting value different from both limits, so that a rejected NaN can be told from one
    // clamped to 0 or 1.
    envelope.setSustain(0.25f);
    envelope.setSustain(GetParam().given);
    EXPECT_EQ(envelope.getSustain(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Levels, EnvelopeSustainTest,
                         testing::Values(SustainCase{0.5f, 0.5f}, SustainCase{-1.0f, 0.0f},
                                         SustainCase{2.0f, 1.0f}, SustainCase{kNaN, 0.25f}));

// GoogleTest builds a new fixture for each test, so each starts with an untouched envelope at
// 44100 Hz.
class EnvelopeLevelTest : public testing::Test {
protected:
    Envelope envelope;
};

TEST_F(EnvelopeLevelTest, NewEnvelopeIsIdle) {
    EXPECT_FALSE(envelope.isActive());
    EXPECT_FALSE(envelope.isOn());
}

// With zero attack, decay and release and a sustain of 1, one level() call passes through the
// empty stages: the first sample is already 1, and the first after release() is 0 and ends the
// note.
TEST_F(EnvelopeLevelTest, ConstructionValuesActAsAGate) {
    envelope.trigger();
    EXPECT_TRUE(envelope.isActive());
    EXPECT_EQ(run(envelope, 3), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    envelope.release();
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_FALSE(envelope.isActive());
}

TEST_F(EnvelopeLevelTest, AttackRisesInWholeStepsThenDecayStartsAtOne) {
    envelope.setAttack(10); // 441 samples
    envelope.setDecay(1);   // 44 samples
    envelope.setSustain(0.5f);
    envelope.trigger();
    // Indices 0 to 440 are the attack, 441 to 484 the decay, and 485 and 486 the sustain. The
    // attack itself stops at 440/441; the 1.0 comes from the decay's first sample.
    const std::vector<float> levels = run(envelope, 441 + 44 + 2);
    for (std::uint32_t k = 0; k < 441; ++k) {
        ASSERT_EQ(levels[k], fraction(k, 441)) << "attack sample " << k;
    }
    for (std::uint32_t k = 0; k < 44; ++k) {
        ASSERT_EQ(levels[441 + k], 1.0f - (1.0f - 0.5f) * fraction(k, 44)) << "decay sample " << k;
    }
    EXPECT_EQ(levels[441], 1.0f);
    EXPECT_EQ(levels[485], 0.5f);
    EXPECT_EQ(levels[486], 0.5f);
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Sustain);
}

TEST_F(EnvelopeLevelTest, ZeroDecayGoesStraightFromAttackToSustain) {
    envelope.setAttack(1);
    envelope.setSustain(0.75f);
    envelope.trigger();
    // The 45th level, at count 44, finds the attack over and the decay empty, and must return the
    // sustain in that same call.
    EXPECT_EQ(run(envelope, 45).back(), 0.75f);
}

TEST_F(EnvelopeLevelTest, SustainZeroStaysActiveThroughASilentRelease) {
    envelope.setDecay(1);
    envelope.setSustain(0.0f);
    envelope.setRelease(1); // 44 samples
    envelope.trigger();
    run(envelope, 44);
    // This call moves the envelope from decay to sustain. A level of 0 there does not make it
    // idle; only the end of a release does.
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_TRUE(envelope.isActive());
    envelope.release();
    const std::vector<float> release = run(envelope, 44);
    for (const float level : release) {
        ASSERT_EQ(level, 0.0f);
    }
    // The last level read was at count 43 of 44, so the release is still open until the next call.
    EXPECT_TRUE(envelope.isActive());
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_FALSE(envelope.isActive());
}

TEST_F(EnvelopeLevelTest, NoteOffDuringAttackFallsFromTheSustainLevel) {
    envelope.setAttack(10);
    envelope.setSustain(0.5f);
    envelope.setRelease(1);
    envelope.trigger();
    run(envelope, 100);
    envelope.release();
    const std::vector<float> release = run(envelope, 44);
    for (std::uint32_t k = 0; k < 44; ++k) {
        // The release scales the sustain level, not the level reached. After 100 of 441 attack
        // samples the envelope stood near 0.23, yet the release begins at 0.5.
        ASSERT_EQ(release[k], (1.0f - fraction(k, 44)) * 0.5f) << "release sample " << k;
    }
    EXPECT_EQ(release.front(), 0.5f);
    EXPECT_TRUE(envelope.isActive());
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_FALSE(envelope.isActive());
}

TEST_F(EnvelopeLevelTest, ReleaseFromSustainEndsAtZeroAndGoesIdle) {
    envelope.setSustain(0.8f);
    envelope.setRelease(7); // 308 samples
    envelope.trigger();
    run(envelope, 10);
    envelope.release();
    // One sample more than the release length, because the read at count 308 is what returns 0 and
    // makes the envelope idle.
    const std::vector<float> release = run(envelope, 309);
    EXPECT_EQ(release[0], 0.8f);
    EXPECT_EQ(release[154], (1.0f - fraction(154, 308)) * 0.8f);
    EXPECT_EQ(release[308], 0.0f);
    EXPECT_FALSE(envelope.isActive());
}

TEST_F(EnvelopeLevelTest, RetriggerDuringReleaseRestartsAtZero) {
    envelope.setAttack(1);
    envelope.setRelease(1000);
    envelope.trigger();
    run(envelope, 100);
    envelope.release();
    run(envelope, 10);
    envelope.trigger();
    // The release had run only 10 of 44100 samples and was still close to 1; the new attack
    // ignores that and counts from 0.
    EXPECT_EQ(run(envelope, 2), (std::vector<float>{0.0f, fraction(1, 44)}));
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Attack);
}

TEST_F(EnvelopeLevelTest, UnobservedAttackEntersTheDecayAtItsStart) {
    envelope.setAttack(1);
    envelope.setDecay(1);
    envelope.setSustain(0.0f);
    envelope.trigger();
    for (int i = 0; i < 500; ++i) {
        envelope.advance();
    }
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Attack);
    // The count of 500 exceeds attack and decay together (44 + 44), but the surplus is discarded
    // on the change of stage. Carried over, it would put the decay past its end and give 0.
    EXPECT_EQ(envelope.level(), 1.0f);
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Decay);
}

TEST_F(EnvelopeLevelTest, UnobservedReleaseNeverEnds) {
    envelope.setRelease(1);
    envelope.trigger();
    // Reads the level once so that the envelope leaves its empty attack and decay before the
    // release.
    envelope.level();
    envelope.release();
    for (int i = 0; i < 1000; ++i) {
        envelope.advance();
    }
    EXPECT_TRUE(envelope.isActive());
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_FALSE(envelope.isActive());
}

TEST_F(EnvelopeLevelTest, ShorterTimeEndsTheStageInProgress) {
    envelope.setAttack(10);
    // A decay longer than zero keeps the next level() call in the decay; with none it would go on
    // to the sustain.
    envelope.setDecay(10);
    envelope.trigger();
    run(envelope, 100);
    envelope.setAttack(1); // 44 samples, already passed
    EXPECT_EQ(envelope.level(), 1.0f);
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Decay);
}

// Activity and stage are held separately: the stage changes although nothing sounds, and a later
// trigger() still starts a normal attack.
TEST_F(EnvelopeLevelTest, ReleaseOfAnIdleEnvelopeOnlySetsTheStage) {
    envelope.release();
    EXPECT_FALSE(envelope.isActive());
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Release);
    envelope.setAttack(1);
    envelope.trigger();
    EXPECT_EQ(envelope.level(), 0.0f);
    EXPECT_EQ(envelope.getStage(), EnvelopeStage::Attack);
}

TEST_F(EnvelopeLevelTest, ProcessTakesTheLevelOnceForBothChannels) {
    envelope.setAttack(1);
    envelope.trigger();
    envelope.advance();
    envelope.advance();
    const StereoFrame frame = envelope.process(StereoFrame{2.0f, -4.0f});
    EXPECT_EQ(frame.left, 2.0f * fraction(2, 44));
    EXPECT_EQ(frame.right, -4.0f * fraction(2, 44));
    // The mono overload still sees 2/44, so processing the stereo frame did not move the count;
    // the caller has to advance.
    EXPECT_EQ(envelope.process(3.0f), fraction(2, 44) * 3.0f);
}

// The sustain is read afresh by each level() call, so the output steps from 0.5 to 0.25 with no
// ramp.
TEST_F(EnvelopeLevelTest, SustainChangeActsAtOnce) {
    envelope.setSustain(0.5f);
    envelope.trigger();
    EXPECT_EQ(envelope.level(), 0.5f);
    envelope.setSustain(0.25f);
    EXPECT_EQ(envelope.level(), 0.25f);
}

} // namespace
} // namespace quor
