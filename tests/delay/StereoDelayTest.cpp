/*
 * Drives a stereo delay sample by sample and compares its output with responses worked out by
 * hand. Most tests set up a delay, feed an impulse and pass a sparse map of expected frames to
 * expectResponse, which treats the remaining samples as silence. Sample numbers in such a map
 * start at 0 with each call, while the delay keeps its state between calls, so an echo pending
 * from an earlier feed appears at its due time minus the samples already run. With the default
 * feedback of 0.5 and mix of 0, an impulse of 1 returns as 0.5 after one delay length. Later tests
 * cover refused allocations, extreme settings and a second thread.
 */
#include "delay/StereoDelay.h"

#include "filter/Filter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace quor {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kDefaultBuffer = 305425;
// At 140 BPM a beat lasts 44100 * 60 / 140 = 18900 samples. The shortest time is a quarter of
// that, 4725, and the others are 2, 3, 4, 8, 16, 32 and 64 times the shortest.
constexpr std::array<std::uint32_t, 8> kDefaultLengths = {4725,  9450,  14175,  18900,
                                                          37800, 75600, 151200, 302400};

// Sample number -> frame; every sample not listed is (0, 0).
using Frames = std::map<std::uint64_t, StereoFrame>;

StereoFrame scaled(StereoFrame f, float k) {
    return {f.left * k, f.right * k};
}

std::string show(StereoFrame f) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", f.left, f.right);
    return text;
}

// Runs `count` samples, feeding `inputs`, and requires every output to equal
// `expected` bit for bit. Streams, so that lines of millions of frames need
// no stored output.
void expectResponse(StereoDelay& delay, std::uint64_t count, const Frames& inputs,
                    const Frames& expected) {
    int failures = 0;
    for (std::uint64_t s = 0; s < count; ++s) {
        const auto in = inputs.find(s);
        const auto want = expected.find(s);
        const StereoFrame input = in == inputs.end() ? StereoFrame{} : in->second;
        const StereoFrame wanted = want == expected.end() ? StereoFrame{} : want->second;
        const StereoFrame out = delay.process(input);
        // The inequality treats 0.0 and -0.0 as equal and fails on any NaN. The counter advances
        // on mismatches only, because && stops early, and after eight reports the rest stay quiet
        // so that a long run cannot flood the log.
        if ((out.left != wanted.left || out.right != wanted.right) && failures++ < 8) {
            ADD_FAILURE() << "sample " << s << ": got " << show(out) << ", want " << show(wanted);
        }
    }
}

// Runs `count` samples of silence except for `inputs`, without checking.
void feed(StereoDelay& delay, std::uint64_t count, const Frames& inputs = {}) {
    for (std::uint64_t s = 0; s < count; ++s) {
        const auto in = inputs.find(s);
        delay.process(in == inputs.end() ? StereoFrame{} : in->second);
    }
}

TEST(StereoDelayLengths, FollowRateAndTempo) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        float bpm;
        std::uint32_t bufferLength;
        std::array<std::uint32_t, 8> lengths;
    };
    // Lengths are rounded to the nearest sample: 44100 Hz at 120 BPM gives 5512.5 for the shortest
    // time, stored as 5513. The buffer lengths in these rows equal the longest length plus one
    // percent, rounded down, plus one: 352800 + 3528 + 1 = 356329.
    const std::array<Case, 5> cases = {{
        {"44100 Hz, 140 BPM", 44100, 140.0f, kDefaultBuffer, kDefaultLengths},
        {"rate 0 means 44100 Hz", 0, 140.0f, kDefaultBuffer, kDefaultLengths},
        {"48000 Hz, 140 BPM",
         48000,
         140.0f,
         332435,
         {5143, 10286, 15429, 20571, 41143, 82286, 164571, 329143}},
        {"44100 Hz, 120 BPM",
         44100,
         120.0f,
         356329,
         {5513, 11025, 16538, 22050, 44100, 88200, 176400, 352800}},
        {"44100 Hz, 20 BPM",
         44100,
         20.0f,
         2137969,
         {33075, 66150, 99225, 132300, 264600, 529200, 1058400, 2116800}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoDelay delay;
        delay.setSampleRate(c.rate);
        delay.setTempo(c.bpm);
        EXPECT_EQ(delay.getBufferLength(), c.bufferLength);
        for (int i = 0; i < StereoDelay::kNumTimes; ++i) {
            EXPECT_EQ(delay.getLength(i), c.lengths[static_cast<std::size_t>(i)]) << "index " << i;
        }
        // An echo needs a length strictly below the ring size, so the ring must hold at least one
        // frame more than the longest time.
        EXPECT_GE(delay.getBufferLength(), delay.getLength(7) + 1);
    }
}

TEST(StereoDelayLengths, ConstructionAllocatesForDefaults) {
    StereoDelay delay;
    EXPECT_EQ(delay.getBufferLength(), kDefaultBuffer);
    EXPECT_EQ(delay.getTempo(), 140.0f);
    EXPECT_EQ(delay.getTime(), 2);
    EXPECT_EQ(delay.getFeedback(), 0.5f);
    EXPECT_EQ(delay.getMix(), 0.0f);
    EXPECT_FALSE(delay.isOn());
    EXPECT_FALSE(delay.isDampingOn());
    for (int i = 0; i < StereoDelay::kNumTimes; ++i) {
        EXPECT_EQ(delay.getLength(i), kDefaultLengths[static_cast<std::size_t>(i)]);
    }
}

TEST(StereoDelayLengths, TempoNotAboveZeroMeans140) {
    // Positive infinity is absent because it is accepted as a tempo and gives lengths of 0, as a
    // later test shows.
    for (const float bpm : {0.0f, -5.0f, kNaN, -kInf}) {
        SCOPED_TRACE(bpm);
        StereoDelay delay;
        // Moving away from the default first proves that a bad tempo resets to 140 and is not
        // merely ignored.
        delay.setTempo(90.0f);
        delay.setTempo(bpm);
        EXPECT_EQ(delay.getTempo(), 140.0f);
        EXPECT_EQ(delay.getLength(7), 302400u);
    }
}

class StereoDelayTest : public ::testing::Test {
protected:
    // A new delay is off and set to time index 2. The fixture switches it on and takes the
    // shortest time, 4725 samples, which keeps the runs short.
    void SetUp() override {
        delay.setOn(true);
        delay.setTime(0);
    }
    // Read afresh at each call, so it follows a change of time or tempo made during a test.
    std::uint32_t gap() const { return delay.getLength(delay.getTime()); }

    StereoDelay delay;
};

TEST_F(StereoDelayTest, ImpulseResponsePerFeedbackMode) {
    struct Case {
        const char* name;
        FeedbackMode mode;
        std::array<StereoFrame, 3> echoes;
    };
    // The impulse enters on the left. None keeps it there, Cross moves it to the right once and
    // leaves it there, and Ping-Pong swaps sides at each echo. The level halves each time in all
    // three, and the first echo is already at 0.5, so feedback also scales what enters the line.
    const std::array<Case, 3> cases = {{
        {"None", kFeedbackNone, {{{0.5f, 0.0f}, {0.25f, 0.0f}, {0.125f, 0.0f}}}},
        {"Cross", kFeedbackCross, {{{0.0f, 0.5f}, {0.0f, 0.25f}, {0.0f, 0.125f}}}},
        {"Ping-Pong", kFeedbackPingPong, {{{0.0f, 0.5f}, {0.25f, 0.0f}, {0.0f, 0.125f}}}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoDelay fresh;
        fresh.setOn(true);
        fresh.setTime(0);
        fresh.setFeedbackMode(c.mode);
        const std::uint64_t g = fresh.getLength(0);
        expectResponse(
            fresh, 3 * g + 10, {{0, {1.0f, 0.0f}}},
            {{0, {1.0f, 0.0f}}, {g, c.echoes[0]}, {2 * g, c.echoes[1]}, {3 * g, c.echoes[2]}});
    }
}

TEST_F(StereoDelayTest, FeedbackZeroLeavesOnlyTheMixedDrySignal) {
    for (const float mix : {-1.0f, -0.25f, 0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(mix);
        StereoDelay fresh;
        fresh.setOn(true);
        fresh.setTime(0);
        fresh.setFeedback(0.0f);
        fresh.setMix(mix);
        // A mix of zero or less leaves the dry signal at full level and lowers only the wet one;
        // above zero the dry signal fades by the mix amount.
        const float dryGain = mix > 0.0f ? 1.0f - mix : 1.0f;
        Frames inputs;
        Frames expected;
        std::uint32_t seed = 12345;
        // Three delay lengths of continuous noise mean that any echo leaking through would land on
        // a sample being checked.
        for (std::uint64_t s = 0; s < 3 * fresh.getLength(0); ++s) {
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly, and dividing by 2^23 before
            // subtracting 1 maps them to [-1, 1) without rounding. The sequence is fixed, so a
            // failure can be repeated.
            const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            // Giving the channels different signals makes a swap or a blend of the two visible.
            inputs[s] = {x, -0.5f * x};
            expected[s] = scaled(inputs[s], dryGain);
        }
        expectResponse(fresh, 3 * fresh.getLength(0), inputs, expected);
    }
}

TEST_F(StereoDelayTest, MixLawScalesDryAndWet) {
    struct Case {
        float mix;
        float dry;
        float wet;
    };
    // The wet column already includes the feedback of 0.5. At mix -0.5 the wet gain is 0.5, giving
    // 0.25, while at mix 0.5 the wet gain is 1 and the dry gain is 0.5.
    const std::array<Case, 5> cases = {{
        {-1.0f, 1.0f, 0.0f},
        {-0.5f, 1.0f, 0.25f},
        {0.0f, 1.0f, 0.5f},
        {0.5f, 0.5f, 0.5f},
        {1.0f, 0.0f, 0.5f},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mix);
        StereoDelay fresh;
        fresh.setOn(true);
        fresh.setTime(0);
        fresh.setMix(c.mix);
        const std::uint64_t g = fresh.getLength(0);
        expectResponse(fresh, g + 10, {{0, {1.0f, 0.0f}}},
                       {{0, {c.dry, 0.0f}}, {g, {c.wet, 0.0f}}});
    }
}

// A tempo drop: the frame written just before it (a) and the first one
// written after it (b) are joined by a straight line, and an echo already in
// the line (p) comes out when it was due. The cases put the write position
// before, after and far into the region the growth unwraps.
TEST(StereoDelayTempo, DropKeepsDueTimesAndRampsTheGap) {
    struct Case {
        const char* name;
        std::int32_t time;
        std::uint64_t dropAt;
        float bpm;
        std::uint32_t bufferAfter;
    };
    // The second case stops at sample 305325, so the echo of the frame fed last is due at 305324 +
    // 4725 = 310049, beyond the old ring of 305425 frames. The last case needs 304576 frames for
    // its longest time, which the existing ring still holds, so its size must not change.
    const std::array<Case, 4> cases = {{
        {"early in the ring", 0, 1000, 120.0f, 356329},
        {"echoes wrapped past the old end", 0, kDefaultBuffer - 100, 120.0f, 356329},
        {"longest time, frames moved down", 7, 200000, 120.0f, 356329},
        {"small drop inside the headroom", 3, 1000, 139.0f, kDefaultBuffer},
    }};
    const StereoFrame p{0.25f, 0.125f};
    const StereoFrame a{1.0f, -0.5f};
    const StereoFrame b{-0.5f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoDelay delay;
        delay.setOn(true);
        delay.setTime(c.time);
        const std::uint64_t oldGap = delay.getLength(c.time);
        const std::uint64_t w = c.dropAt;
        feed(delay, w, {{w - 500, p}, {w - 1, a}});

        delay.setTempo(c.bpm);
        EXPECT_EQ(delay.getBufferLength(), c.bufferAfter);
        // Growth must keep the write index, even when frames are moved within the new ring.
        EXPECT_EQ(delay.getWriteIndex(), w);
        const std::uint64_t newGap = delay.getLength(c.time);
        ASSERT_GT(newGap, oldGap);

        // The line holds frames already scaled by the feedback, so the ramp runs between the
        // scaled values.
        const StereoFrame from = scaled(a, 0.5f);
        const StereoFrame to = scaled(b, 0.5f);
        const std::uint64_t start = w - 1 + oldGap; // sample of the last write before
        // In the first case w is 1000: a is due at 999 + 4725 = 5724, b at 1000 + 5513 = 6513, and
        // the ramp spans 789 samples. Subtracting w gives positions 4724 and 5513 in the checked
        // run.
        const std::uint64_t span = w + newGap - start;
        const float stepLeft = (to.left - from.left) / static_cast<float>(span);
        const float stepRight = (to.right - from.right) / static_cast<float>(span);
        Frames expected = {{0, b}, {w - 500 + oldGap - w, scaled(p, 0.5f)}};
        for (std::uint64_t k = 0; k <= span; ++k) {
            // Each point is computed from the start as from + k * step. Adding the step repeatedly
            // would round differently and break the exact comparison.
            const float steps = static_cast<float>(k);
            expected[start + k - w] = {from.left + steps * stepLeft,
                                       from.right + steps * stepRight};
        }
        expected[start - w] = from;
        // Rounding may leave the last computed point slightly off, so the end is set to the exact
        // echo of b.
        expected[newGap] = to;
        // Stopping right after b's echo keeps second echoes out of the expected map: p's first
        // returns at 4225 in the first case, and its next would follow a whole new length later.
        expectResponse(delay, newGap + 1, {{0, b}}, expected);
    }
}

TEST(StereoDelayTempo, RaiseNeverReallocatesNorRamps) {
    StereoDelay delay;
    delay.setOn(true);
    delay.setTime(0);
    const StereoFrame a{1.0f, -0.5f};
    const StereoFrame b{-0.5f, 1.0f};
    feed(delay, 1000, {{0, a}});
    delay.setTempo(160.0f);
    EXPECT_EQ(delay.getBufferLength(), kDefaultBuffer);
    // A quarter beat at 160 BPM is 4134.375 samples, rounded to 4134. A shorter length fits the
    // ring already there.
    EXPECT_EQ(delay.getLength(0), 4134u);
    // From sample 1000 on: a's echo is due at 4725, b's at 1000 + 4134, and
    // nothing lies between them.
    expectResponse(delay, 4200, {{0, b}},
                   {{0, b}, {3725, scaled(a, 0.5f)}, {4134, scaled(b, 0.5f)}});
}

// A length of 0 means no echo for new input, but frames already waiting in the line must still
// play.
TEST(StereoDelayTempo, InfiniteTempoKeepsPendingEchoesAndReturnsWithoutRamp) {
    StereoDelay delay;
    delay.setOn(true);
    delay.setTime(0);
    feed(delay, 100, {{0, {1.0f, 0.0f}}});
    delay.setTempo(kInf);
    EXPECT_EQ(delay.getLength(0), 0u);
    EXPECT_EQ(delay.getBufferLength(), kDefaultBuffer);
    // The echo written at sample 0 still plays at 4725; the input gives none.
    expectResponse(delay, 4725, {{0, {0.75f, 0.0f}}}, {{0, {0.75f, 0.0f}}, {4625, {0.5f, 0.0f}}});
    delay.setTempo(140.0f);
    // Back at 140 BPM, the first new echo is due 4725 samples on. Silence before it shows that no
    // ramp was drawn across the stretch in which nothing was echoed.
    expectResponse(delay, 4726, {{0, {1.0f, 0.0f}}}, {{0, {1.0f, 0.0f}}, {4725, {0.5f, 0.0f}}});
}

TEST_F(StereoDelayTest, SwitchingOffAndOnEmptiesTheLine) {
    feed(delay, 100, {{0, {1.0f, 1.0f}}});
    EXPECT_EQ(delay.getWriteIndex(), 100u);
    delay.setOn(false);
    // Switching off resets the write index at once, without waiting for the next processed sample.
    EXPECT_EQ(delay.getWriteIndex(), 0u);
    delay.setOn(true);
    EXPECT_TRUE(delay.isOn());
    EXPECT_EQ(delay.getWriteIndex(), 0u);
    EXPECT_EQ(delay.getBufferLength(), kDefaultBuffer);
    expectResponse(delay, 3 * gap(), {}, {});
    // The index counts the processed samples here because three gaps, 14175, are far from the end
    // of the ring.
    EXPECT_EQ(delay.getWriteIndex(), 3 * gap());
}

TEST_F(StereoDelayTest, SwitchingOnTwiceClearsNothing) {
    feed(delay, 100, {{0, {1.0f, 0.0f}}});
    delay.setOn(true);
    EXPECT_EQ(delay.getWriteIndex(), 100u);
    // The impulse went in 100 samples ago, so its echo is due at 4725 - 100 = 4625 in this run.
    expectResponse(delay, gap(), {}, {{gap() - 100, {0.5f, 0.0f}}});
}

// After the line has been emptied there is no last written frame, so a tempo
// drop must not ramp from an empty frame up to the first new echo.
TEST(StereoDelayTempo, NoRampAfterTheLineWasEmptied) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*empty)(StereoDelay&);
    };
    const std::array<Case, 3> cases = {{
        {"construction", [](StereoDelay&) {}},
        {"switching off and on",
         [](StereoDelay& d) {
             // The loud frame is the very last one before the line is emptied. Were it still
             // remembered, the tempo drop would draw a ramp from it and the silence before the
             // first echo would fail.
             feed(d, 300, {{299, {1.0f, 1.0f}}});
             d.setOn(false);
             d.setOn(true);
         }},
        {"sample-rate change",
         [](StereoDelay& d) {
             feed(d, 300, {{299, {1.0f, 1.0f}}});
             // Setting the rate it already has empties the line too, so this case changes no
             // length.
             d.setSampleRate(44100);
         }},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoDelay delay;
        delay.setOn(true);
        c.empty(delay);
        delay.setTempo(120.0f);
        const std::uint64_t g = delay.getLength(delay.getTime());
        expectResponse(delay, g + 10, {{0, {1.0f, 0.0f}}}, {{0, {1.0f, 0.0f}}, {g, {0.5f, 0.0f}}});
    }
}

TEST(StereoDelayTempo, SlowerFirstTempoOnSilenceStaysSilent) {
    StereoDelay delay;
    delay.setTempo(120.0f);
    delay.setOn(true);
    expectResponse(delay, 2 * delay.getLength(7), {}, {});
}

TEST(StereoDelayTempo, DropWhileOffStartsFromAnEmptyLine) {
    StereoDelay delay;
    delay.setOn(true);
    feed(delay, 1000, {{999, {1.0f, 1.0f}}});
    delay.setOn(false);
    // The tempo falls while the delay is off. Neither the loud frame at sample 999 nor a ramp from
    // it may show once the delay is on again.
    delay.setTempo(100.0f);
    delay.setOn(true);
    const std::uint64_t g = delay.getLength(delay.getTime());
    expectResponse(delay, 2 * g + 1, {{0, {0.0f, 1.0f}}},
                   {{0, {0.0f, 1.0f}}, {g, {0.0f, 0.5f}}, {2 * g, {0.0f, 0.25f}}});
}

TEST(StereoDelayDamping, SwitchThresholds) {
    struct Case {
        float hz;
        bool on;
        float stored;
    };
    // Damping is off from 22000 Hz upwards, and such a value is stored unclamped. Negative values
    // are stored as 0 with damping on, whereas NaN is stored as 0 with damping off.
    const std::array<Case, 8> cases = {{
        {22000.0f, false, 22000.0f},
        {30000.0f, false, 30000.0f},
        {kInf, false, kInf},
        {kNaN, false, 0.0f},
        {21999.9f, true, 21999.9f},
        {100.0f, true, 100.0f},
        {-3.0f, true, 0.0f},
        {-kInf, true, 0.0f},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        StereoDelay delay;
        // Starting with damping on makes the rows that expect it off prove an actual change.
        delay.setDamp(1000.0f);
        delay.setDamp(c.hz);
        EXPECT_EQ(delay.isDampingOn(), c.on);
        EXPECT_EQ(delay.getDamp(), c.stored);
    }
}

// The line receives exactly what a one-pole low-pass at the damping frequency
// makes of the fed-back frames.
TEST_F(StereoDelayTest, DampingLowPassesWhatIsWritten) {
    delay.setDamp(21999.9f);
    Filter reference;
    reference.setPassType(kPassLow);
    reference.setSlopeType(0);
    reference.setOn(true);
    reference.setCutoff(21999.9f);
    const std::uint64_t g = gap();
    Frames expected = {{0, {1.0f, 0.0f}}};
    for (std::uint64_t k = 0; k < 50; ++k) {
        // The fed-back impulse arrives at 0.5 and is followed by silence. The filter runs on zeros
        // up to then, so a fresh reference filter starts from the same state. Fifty frames end
        // long before a second echo.
        expected[g + k] = reference.process(k == 0 ? StereoFrame{0.5f, 0.0f} : StereoFrame{});
    }
    // These two checks make sure that the reference really filters, with a lowered peak and a tail
    // after it. Otherwise an undamped delay could match it.
    EXPECT_LT(expected[g].left, 0.5f);
    EXPECT_GT(expected[g + 1].left, 0.0f);
    expectResponse(delay, g + 50, {{0, {1.0f, 0.0f}}}, expected);
}

TEST_F(StereoDelayTest, DampingAtZeroHertzHoldsItsLastValue) {
    delay.setDamp(1000.0f);
    Filter reference;
    reference.setPassType(kPassLow);
    reference.setSlopeType(0);
    reference.setOn(true);
    reference.setCutoff(1000.0f);
    StereoFrame held;
    for (int k = 0; k < 200; ++k) {
        // The delay below is fed 1.0, which reaches its filter as 0.5 after the feedback, so the
        // reference gets 0.5 for the same 200 steps.
        held = reference.process({0.5f, 0.0f});
    }
    ASSERT_GT(held.left, 0.0f);
    Frames inputs;
    for (std::uint64_t s = 0; s < 200; ++s) {
        inputs[s] = {1.0f, 0.0f};
    }
    feed(delay, 200, inputs);
    delay.setDamp(-3.0f);
    EXPECT_EQ(delay.getDamp(), 0.0f);
    // Everything written from now on is the held value, whatever the input.
    const std::uint64_t g = gap();
    // This run covers samples 200 to 4924. It lets the 200 frames written at 1000 Hz play out, the
    // last of them due at 199 + 4725 = 4924, so that what follows was written entirely at 0 Hz.
    feed(delay, g, {{0, {1.0f, -1.0f}}});
    Frames expected;
    for (std::uint64_t s = 0; s < 400; ++s) {
        expected[s] = held;
    }
    expectResponse(delay, 400, {}, expected);
}

TEST_F(StereoDelayTest, DampingAtZeroHertzFromTheStartWritesOnlyZeros) {
    // The filter has seen no input yet, so the value it holds is zero and no echo can build up.
    delay.setDamp(-3.0f);
    expectResponse(delay, 3 * gap(), {{0, {1.0f, 1.0f}}}, {{0, {1.0f, 1.0f}}});
}

TEST(StereoDelaySampleRate, ChangeSilencesTheLine) {
    for (const std::uint32_t rate : {44100u, 48000u}) {
        SCOPED_TRACE(rate);
        StereoDelay delay;
        delay.setOn(true);
        delay.setTime(0);
        feed(delay, 100, {{0, {1.0f, 1.0f}}});
        delay.setSampleRate(rate);
        // A rate change clears the frames but keeps the write position, unlike switching off,
        // which returns it to 0. This holds for the unchanged rate of 44100 as well.
        EXPECT_EQ(delay.getWriteIndex(), 100u);
        expectResponse(delay, 3 * delay.getLength(0), {}, {});
    }
}

// The damping set before a rate change sounds at its frequency at the new
// rate, as in a delay made at that rate.
TEST(StereoDelaySampleRate, DampingFollowsTheNewRate) {
    const auto setUp = [](StereoDelay& delay) {
        delay.setOn(true);
        delay.setTime(0);
        delay.setFeedback(0.8f);
        delay.setDamp(1500.0f);
    };
    for (const std::uint32_t rate : {22050u, 48000u, 88200u, 96000u, 192000u}) {
        SCOPED_TRACE(rate);
        StereoDelay moved;
        setUp(moved);
        moved.setSampleRate(rate);
        StereoDelay made;
        made.setSampleRate(rate);
        setUp(made);
        EXPECT_EQ(moved.getDamp(), made.getDamp());
        // Four lengths take in three echoes. Each passes through the damping once more than the
        // one before, so a small difference in the filter has room to grow.
        for (std::uint32_t s = 0; s < 4 * made.getLength(0); ++s) {
            const StereoFrame in = s == 0 ? StereoFrame{1.0f, -0.5f} : StereoFrame{};
            const StereoFrame want = made.process(in);
            const StereoFrame got = moved.process(in);
            // The assertion ends the test at the first mismatch, since every later sample could
            // differ as well.
            ASSERT_TRUE(got.left == want.left && got.right == want.right)
                << "sample " << s << ": got " << show(got) << ", want " << show(want);
        }
    }
}

TEST(StereoDelaySetters, TimeAndModeStayInRange) {
    struct Case {
        std::int32_t value;
        std::int32_t time;
        FeedbackMode mode;
    };
    // One value goes to both setters, which clamp to different ranges: 8 becomes time 7, while the
    // mode stops at kFeedbackPingPong.
    const std::array<Case, 6> cases = {{
        {-1, 0, kFeedbackNone},
        {1, 1, kFeedbackCross},
        {3, 3, kFeedbackPingPong},
        {8, 7, kFeedbackPingPong},
        {std::numeric_limits<std::int32_t>::min(), 0, kFeedbackNone},
        {std::numeric_limits<std::int32_t>::max(), 7, kFeedbackPingPong},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StereoDelay delay;
        delay.setOn(true);
        delay.setTime(c.value);
        delay.setFeedbackMode(c.value);
        EXPECT_EQ(delay.getTime(), c.time);
        EXPECT_EQ(delay.getFeedbackMode(), c.mode);
        // Processing a frame after the clamped values are set checks that they can be used, and at
        // mix 0 the dry signal passes unchanged.
        const StereoFrame out = delay.process({1.0f, 0.0f});
        EXPECT_EQ(out.left, 1.0f);
    }
}

TEST(StereoDelaySetters, FeedbackAndMixClampAndIgnoreNaN) {
    struct Case {
        float value;
        float feedback;
        float mix;
    };
    const std::array<Case, 7> cases = {{
        {kNaN, 0.3f, 0.3f},
        {kInf, 1.0f, 1.0f},
        {-kInf, 0.0f, -1.0f},
        {2.0f, 1.0f, 1.0f},
        {-0.5f, 0.0f, -0.5f},
        {-2.0f, 0.0f, -1.0f},
        {0.75f, 0.75f, 0.75f},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StereoDelay delay;
        // Starting both at 0.3 shows that NaN leaves the old value in place. A NaN tempo, by
        // contrast, resets to 140.
        delay.setFeedback(0.3f);
        delay.setMix(0.3f);
        delay.setFeedback(c.value);
        delay.setMix(c.value);
        EXPECT_EQ(delay.getFeedback(), c.feedback);
        EXPECT_EQ(delay.getMix(), c.mix);
    }
}

// Absurd tempi and rates must neither overflow a conversion nor allocate
// without bound: a need beyond the cap fails like an allocation, the old line
// stays, and lengths that do not fit give no wet signal. Afterwards a sane
// setting brings the echoes back.
TEST(StereoDelayExtremes, AbsurdTempoAndRateStayBounded) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        float bpm;
        std::int32_t time;
        std::uint32_t bufferLength;
        bool echoes;
    };
    // In the 19.99 BPM rows the ring first grows to 1329737 for 192000 Hz at 140 BPM, and the
    // growth for the slower tempo is then refused. Time 2 needs about 432000 frames and still fits
    // the old ring; time 7 needs over nine million and gives no wet signal.
    const std::array<Case, 9> cases = {{
        {"1e-30 BPM", 44100, 1e-30f, 2, kDefaultBuffer, false},
        {"subnormal BPM", 44100, 1e-40f, 0, kDefaultBuffer, false},
        {"infinite BPM", 44100, kInf, 2, kDefaultBuffer, false},
        {"4e9 Hz", 4000000000u, 140.0f, 0, kDefaultBuffer, false},
        {"largest rate", std::numeric_limits<std::uint32_t>::max(), 140.0f, 0, kDefaultBuffer,
         false},
        {"huge BPM", 44100, 3e38f, 7, kDefaultBuffer, false},
        {"just below the cap's tempo, short time", 192000, 19.99f, 2, 1329737, true},
        {"just below the cap's tempo, longest time", 192000, 19.99f, 7, 1329737, false},
        {"exactly at the cap", 192000, 20.0f, 7, StereoDelay::kMaxBufferLength, true},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoDelay delay;
        delay.setOn(true);
        delay.setTime(c.time);
        // The rate goes first on purpose: the expected ring sizes depend on which growth succeeded
        // before the tempo asked for more.
        delay.setSampleRate(c.rate);
        delay.setTempo(c.bpm);
        EXPECT_EQ(delay.getBufferLength(), c.bufferLength);
        EXPECT_LE(delay.getBufferLength(), StereoDelay::kMaxBufferLength);
        const std::uint64_t g = delay.getLength(c.time);
        // A length of 0 plays each frame in the sample that writes it: no echo.
        EXPECT_EQ(c.echoes, g > 0 && g < delay.getBufferLength());
        Frames expected = {{0, {1.0f, 0.0f}}};
        if (c.echoes) {
            expected[g] = {0.5f, 0.0f};
        }
        // Without an echo, 20000 samples still reach past 4725 and 14175, the default lengths of
        // times 0 and 2, so a stale length of either would be noticed.
        expectResponse(delay, c.echoes ? g + 2 : 20000, {{0, {1.0f, 0.0f}}}, expected);

        delay.setSampleRate(44100);
        delay.setTempo(140.0f);
        const std::uint64_t sane = delay.getLength(c.time);
        expectResponse(delay, sane + 2, {{0, {1.0f, 0.0f}}},
                       {{0, {1.0f, 0.0f}}, {sane, {0.5f, 0.0f}}});
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
std::uint64_t addressSpaceInUse() {
    // The first number in statm is the total virtual size in pages, which is the quantity
    // RLIMIT_AS restricts.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Runs in a child process: limits the address space so that a tempo drop
// cannot get its larger line, then checks that the old line stays in use.
int growUnderAddressLimit() {
    // The delay must exist before the limit is measured, so that its default line counts as memory
    // already in use.
    StereoDelay delay;
    delay.setOn(true);
    delay.setTime(0);
    // The limit leaves 8 MiB above current use, less than half of what the slower tempo needs.
    const rlimit limit{addressSpaceInUse() + (8u << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        // A separate code keeps a limit that could not be set apart from a failed check, which
        // returns 1. The parent accepts only 0.
        return 2;
    }
    delay.setTempo(20.0f); // needs about 17 MB
    // The lengths follow the new tempo even though the ring could not grow: 44100 * 60 / 20 / 4 =
    // 33075.
    bool ok = delay.getBufferLength() == kDefaultBuffer && delay.getLength(0) == 33075;
    // The short time still fits and echoes, without a ramp from the empty line.
    for (std::uint32_t s = 0; s <= 33075 && ok; ++s) {
        const StereoFrame out = delay.process({s == 0 ? 1.0f : 0.0f, 0.0f});
        const float want = s == 0 ? 1.0f : s == 33075 ? 0.5f : 0.0f;
        ok = out.left == want && out.right == 0.0f;
    }
    // The longest no longer fits: dry only.
    delay.setTime(7);
    for (std::uint32_t s = 0; s < 1000 && ok; ++s) {
        ok = delay.process({1.0f, 1.0f}).left == 1.0f;
    }
    return ok ? 0 : 1;
}
#endif

// A growth the system refuses leaves the old line in use.
TEST(StereoDelayExtremesDeathTest, FailedGrowthKeepsTheOldLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer runtimes cannot run under an address-space limit";
#else
    // The limit applies to the whole process, hence the child. Results come back as an exit code
    // because test failures recorded in a child do not reach the parent, and _Exit skips exit
    // handlers and static destructors.
    EXPECT_EXIT(std::_Exit(growUnderAddressLimit()), ::testing::ExitedWithCode(0), "");
#endif
}

// A fixed pseudo-random walk through every setting, NaNs and infinities
// included, with full-scale input: the output never leaves the finite range.
TEST(StereoDelayExtremes, OutputStaysFiniteUnderAnySettings) {
    const std::array<float, 10> amounts = {kNaN, kInf, -kInf, -1.0f, 0.0f,
                                           0.5f, 1.0f, 2.0f,  1e30f, -0.3f};
    const std::array<float, 10> hertz = {kNaN,  kInf,    -kInf,    -3.0f,    0.0f,
                                         50.0f, 1000.0f, 21999.9f, 22000.0f, 1e9f};
    const std::array<float, 10> tempi = {kNaN,  kInf,   -kInf,  0.0f,   1e-30f,
                                         60.0f, 120.0f, 140.0f, 300.0f, 1e6f};
    StereoDelay delay;
    delay.setOn(true);
    // Full feedback is the hardest start, since what circulates in the line does not fade.
    delay.setFeedback(1.0f);
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int nonFinite = 0;
    for (int block = 0; block < 400; ++block) {
        switch (next() % 7) {
        case 0:
            delay.setFeedback(amounts[next() % amounts.size()]);
            break;
        case 1:
            delay.setMix(amounts[next() % amounts.size()]);
            break;
        case 2:
            delay.setDamp(hertz[next() % hertz.size()]);
            break;
        case 3:
            delay.setTempo(tempi[next() % tempi.size()]);
            break;
        case 4:
            // Draws from -6 to 13, so values on both sides of the valid range 0 to 7 occur.
            delay.setTime(static_cast<std::int32_t>(next() % 20) - 6);
            break;
        case 5:
            delay.setFeedbackMode(static_cast<std::int32_t>(next() % 5) - 1);
            break;
        default:
            // One draw in four switches the delay off and thereby empties the line; in the others
            // both calls find it on already. It ends switched on either way, so each block
            // exercises the line.
            delay.setOn(next() % 4 != 0);
            delay.setOn(true);
            break;
        }
        for (int s = 0; s < 997; ++s) {
            const float x = static_cast<float>(next()) / 8388608.0f - 1.0f;
            const StereoFrame out = delay.process({x, -x});
            // Adds one per bad frame, whichever channel is at fault, and leaves the verdict to a
            // single check after some 400000 samples.
            nonFinite += !std::isfinite(out.left) || !std::isfinite(out.right);
        }
    }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_LE(delay.getBufferLength(), StereoDelay::kMaxBufferLength);
}

// Settings arrive from another thread while the audio thread processes; run
// under ThreadSanitizer this shows there is no data race. The setter keeps
// pace with the audio thread, a round every few hundred frames: a change of
// the line clears it on the audio thread, and an unpaced setter made the run
// take from one minute to many, as the machine's load happened to let it.
// The pace is a relaxed count, which orders nothing, so every access stays
// as unsynchronised as a host's.
TEST(StereoDelayThreads, SettersRaceNothingWhileProcessing) {
    constexpr int kFrames = 200000;
    constexpr int kFramesPerRound = 500;
    StereoDelay delay;
    delay.setOn(true);
    delay.setTime(0);
    std::atomic<bool> done{false};
    std::atomic<int> processed{0};
    std::thread settings([&] {
        for (int i = 0; !done.load();) {
            // Round i waits until i * 500 frames have been processed, which allows at most 401
            // rounds for 200000 frames. The loop tests done again after each yield, so a waiting
            // setter can still be stopped.
            if (processed.load(std::memory_order_relaxed) < i * kFramesPerRound) {
                std::this_thread::yield();
                continue;
            }
            ++i;
            // The divisors differ so that the settings drift against each other and many
            // combinations meet. Tempo and sample rate are left alone here.
            delay.setOn(i % 5 != 0);
            delay.setTime(i % 8);
            delay.setFeedbackMode(i % 3);
            delay.setFeedback(static_cast<float>(i % 11) * 0.1f);
            delay.setDamp(i % 2 == 0 ? 22000.0f : 2000.0f + static_cast<float>(i % 100));
            delay.setMix(static_cast<float>(i % 21) * 0.1f - 1.0f);
        }
    });
    int nonFinite = 0;
    for (int s = 0; s < kFrames; ++s) {
        const StereoFrame out = delay.process({s % 100 == 0 ? 1.0f : 0.0f, 0.0f});
        nonFinite += !std::isfinite(out.left) || !std::isfinite(out.right);
        processed.store(s + 1, std::memory_order_relaxed);
    }
    // Must come before the join, because the settings thread leaves its loop only when it sees
    // this flag.
    done = true;
    settings.join();
    EXPECT_EQ(nonFinite, 0);
}

} // namespace
} // namespace quor
