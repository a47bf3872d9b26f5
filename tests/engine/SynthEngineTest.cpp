/*
 * Drives a whole synthesizer engine through its public calls and checks the samples and component
 * states that result. MIDI bytes start and release a single voice of two oscillators, whose sound
 * passes an amp envelope, an optional filter with its own envelope, and an optional delay. Most
 * tests set parameters, send a note, render some frames one at a time and then read the engine
 * back, so the number of frames rendered decides which envelope stage they see. The last group
 * renders the same patches in blocks and demands the same bits as single frames give.
 */
#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quor {
namespace {

constexpr std::uint8_t kNoteOnStatus = 0x90;
constexpr std::uint8_t kNoteOffStatus = 0x80;
constexpr int kSine = 0;
constexpr int kSquare = 1;
constexpr int kTriangle = 2;
constexpr int kSaw = 3;
// Envelope indices. The amp envelope has no switch: setEnvelopeOn(0, true) leaves isEnvelopeOn(0)
// false, while index 1 turns the cutoff sweep on and off.
constexpr std::int32_t kAmp = 0;
constexpr std::int32_t kFilterEnv = 1;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Googletest builds a new fixture for each test, so each one starts from a new engine that has
// been through init() and has its default settings.
class SynthEngineTest : public testing::Test {
protected:
    void SetUp() override { engine.init(); }

    // Rendering moves the engine on, so calls add up: render(10) followed by render(10) covers
    // samples 0 to 19 of a note, not the first ten twice.
    std::vector<StereoFrame> render(int frames) {
        std::vector<StereoFrame> out(static_cast<std::size_t>(frames));
        for (StereoFrame& frame : out) {
            frame = engine.render();
        }
        return out;
    }

    void noteOn(std::uint8_t key, std::uint8_t velocity = 127) {
        engine.processMidi(kNoteOnStatus, key, velocity);
    }
    void noteOff(std::uint8_t key) { engine.processMidi(kNoteOffStatus, key, 0); }

    const Oscillator& osc(std::int32_t index) const { return *engine.getOscillators().at(index); }
    // Looks at the amp envelope alone; tests that also care about the filter envelope read its
    // stage themselves.
    bool isReleasing() const {
        return engine.getAmpEnvelope().getStage() == EnvelopeStage::Release;
    }

    // Compares with ==, so -0.0 counts as silence and a NaN does not. An empty run passes too.
    static bool allZero(const std::vector<StereoFrame>& frames) {
        return std::all_of(frames.begin(), frames.end(),
                           [](StereoFrame f) { return f.left == 0.0f && f.right == 0.0f; });
    }

    // The filter envelope sweeping a one-pole low-pass at 1000 Hz, with an
    // attack of 44 samples and a decay of 441 down to 0.5.
    void sweepTheFilter() {
        engine.setFilterOn(true);
        engine.setFilterSlopeType(0);
        // Set before the envelope is switched on, so the filter itself takes 1000 Hz at once. With
        // the envelope already on, the filter would keep its former cutoff until the next
        // modulated sample.
        engine.setCutoff(1000.0f);
        // Times are in milliseconds and lengths in whole samples: 1 ms at 44100 is 44.1, cut to
        // 44, and 10 ms is 441.
        engine.setEnvelopeAttack(kFilterEnv, 1);
        engine.setEnvelopeDecay(kFilterEnv, 10);
        engine.setEnvelopeSustain(kFilterEnv, 0.5f);
        engine.setEnvelopeOn(kFilterEnv, true);
    }

    SynthEngine engine;
};

// --- Silence -----------------------------------------------------------------

class SynthEngineSilenceTest : public SynthEngineTest, public testing::WithParamInterface<bool> {};

// High feedback makes a stray value in the delay come round again instead of dying away, and 20000
// frames outlast a full beat of 18900 samples at the default tempo.
TEST_P(SynthEngineSilenceTest, NewEngineRendersExactZeros) {
    engine.setDelayOn(GetParam());
    engine.setDelayFeedback(1.0f);
    EXPECT_TRUE(allZero(render(20000)));
}

// The two renders make 11000 frames. With echoes 4725 samples apart, that reaches past the second
// one at 9450, so a voice that leaked into the delay ahead of the gain would show up.
TEST_P(SynthEngineSilenceTest, MainAmpZeroSilencesVoiceAndEchoes) {
    engine.setDelayOn(GetParam());
    engine.setDelayTime(0);
    engine.setOscillatorWaveform(0, kSquare);
    engine.setMainAmp(0.0f);
    noteOn(60);
    std::vector<StereoFrame> out = render(1000);
    noteOff(60);
    const std::vector<StereoFrame> tail = render(10000);
    out.insert(out.end(), tail.begin(), tail.end());
    EXPECT_TRUE(allZero(out));
}

INSTANTIATE_TEST_SUITE_P(DelayOffAndOn, SynthEngineSilenceTest, testing::Bool());

struct GainCase {
    float given;
    float stored;
};

class SynthEngineMainAmpTest : public SynthEngineTest,
                               public testing::WithParamInterface<GainCase> {};

TEST_P(SynthEngineMainAmpTest, MainAmpIsNeverNegativeNorUnbounded) {
    engine.setMainAmp(GetParam().given);
    EXPECT_EQ(engine.getMainAmp(), GetParam().stored);
}

// NaN and negative gains end at 0, and infinity ends at the engine's finite maximum. A gain of 2
// is kept as it is, so the range does not stop at 1.
INSTANTIATE_TEST_SUITE_P(Gains, SynthEngineMainAmpTest,
                         testing::Values(GainCase{0.5f, 0.5f}, GainCase{2.0f, 2.0f},
                                         GainCase{-1.0f, 0.0f}, GainCase{kNaN, 0.0f},
                                         GainCase{kInf, SynthEngine::kMaxMainAmp}));

// Filter and delay both feed on their own past output, so a single infinity or NaN inside them
// could last for good. The 10000 frames reach beyond the second echo at 9450, which gives such a
// value time to come back.
TEST_F(SynthEngineTest, AbsurdLevelsStillGiveFiniteOutput) {
    engine.setOscillatorAmp(0, kInf);
    engine.setOscillatorAmp(1, 3e38f);
    engine.setMainAmp(kInf);
    engine.setFilterOn(true);
    engine.setCutoff(kInf);
    engine.setEnvelopeOn(kFilterEnv, true);
    engine.setDelayOn(true);
    engine.setDelayTime(0);
    noteOn(69);
    for (const StereoFrame& frame : render(10000)) {
        ASSERT_TRUE(std::isfinite(frame.left) && std::isfinite(frame.right));
    }
}

// --- Indexed access ------------------------------------------------------------

class SynthEngineBadIndexTest : public SynthEngineTest,
                                public testing::WithParamInterface<std::int32_t> {};

TEST_P(SynthEngineBadIndexTest, CallDoesNothingAndReadGivesZero) {
    const std::int32_t index = GetParam();
    // Each value written here differs from the default checked below, so an index that was clamped
    // or wrapped onto a real component would be caught there.
    engine.setOscillatorWaveform(index, 3);
    engine.setOscillatorPan(index, 0.5f);
    engine.setOscillatorAmp(index, 0.5f);
    engine.setEnvelopeAttack(index, 100);
    engine.setEnvelopeDecay(index, 100);
    engine.setEnvelopeSustain(index, 0.5f);
    engine.setEnvelopeRelease(index, 100);
    engine.setEnvelopeOn(index, true);

    EXPECT_EQ(engine.getOscillatorWaveform(index), 0);
    EXPECT_EQ(engine.getOscillatorPan(index), 0.0f);
    EXPECT_EQ(engine.getOscillatorAmp(index), 0.0f);
    EXPECT_EQ(engine.getEnvelopeAttack(index), 0u);
    EXPECT_EQ(engine.getEnvelopeDecay(index), 0u);
    EXPECT_EQ(engine.getEnvelopeSustain(index), 0.0f);
    EXPECT_EQ(engine.getEnvelopeRelease(index), 0u);
    EXPECT_FALSE(engine.isEnvelopeOn(index));

    // Components 0 and 1 must still hold their defaults after the calls above.
    for (std::int32_t valid = 0; valid < 2; ++valid) {
        EXPECT_EQ(engine.getOscillatorWaveform(valid), kSine);
        EXPECT_EQ(engine.getOscillatorPan(valid), 0.0f);
        EXPECT_EQ(engine.getOscillatorAmp(valid), 1.0f);
        EXPECT_EQ(engine.getEnvelopeAttack(valid), 0u);
        EXPECT_EQ(engine.getEnvelopeDecay(valid), 0u);
        EXPECT_EQ(engine.getEnvelopeSustain(valid), 1.0f);
        EXPECT_EQ(engine.getEnvelopeRelease(valid), 0u);
        EXPECT_FALSE(engine.isEnvelopeOn(valid));
    }
}

// 2 is the first index past the end, and -1 would turn into a huge one if it were converted to
// unsigned before the range check.
INSTANTIATE_TEST_SUITE_P(Indices, SynthEngineBadIndexTest, testing::Values(2, 5, -1));

TEST_F(SynthEngineTest, IndexedSettersReachTheirComponent) {
    engine.setOscillatorWaveform(1, 3);
    engine.setOscillatorPan(1, -0.5f);
    engine.setOscillatorAmp(0, 0.25f);
    // The attack is capped at 10000 ms, so 20000 is stored as 10000 and not refused.
    engine.setEnvelopeAttack(kFilterEnv, 20000);
    engine.setEnvelopeSustain(kAmp, 0.3f);
    EXPECT_EQ(engine.getOscillatorWaveform(1), kSaw);
    EXPECT_EQ(engine.getOscillatorWaveform(0), kSine);
    EXPECT_EQ(engine.getOscillatorPan(1), -0.5f);
    EXPECT_EQ(engine.getOscillatorAmp(0), 0.25f);
    EXPECT_EQ(engine.getEnvelopeAttack(kFilterEnv), 10000u);
    EXPECT_EQ(engine.getEnvelopeAttack(kAmp), 0u);
    EXPECT_EQ(engine.getEnvelopeSustain(kAmp), 0.3f);
}

// --- Sample rate -------------------------------------------------------------------

TEST_F(SynthEngineTest, SampleRateZeroMeans44100Everywhere) {
    // Moving to 48000 first shows that 0 selects 44100 and does not merely leave the present rate
    // alone.
    engine.setSampleRate(48000);
    engine.setSampleRate(0);
    engine.setEnvelopeAttack(kAmp, 10);
    engine.setEnvelopeAttack(kFilterEnv, 10);
    EXPECT_EQ(engine.getAmpEnvelope().getAttackLength(), 441u);
    EXPECT_EQ(engine.getFilterEnvelope().getAttackLength(), 441u);
    EXPECT_EQ(engine.getFilter().getSampleRate(), 44100u);
    EXPECT_EQ(engine.getDelay().getLength(3), 18900u); // one beat at 140 BPM

    engine.setEnvelopeAttack(kAmp, 0);
    noteOn(69);
    engine.render();
    // Starting a note puts the phases at 0 and one rendered frame adds one step, so the phase is
    // exactly frequency over rate, with no rounding built up from earlier steps.
    EXPECT_EQ(osc(0).getPhase(), 440.0f / 44100.0f);
    EXPECT_EQ(osc(1).getPhase(), 440.0f / 44100.0f);
}

TEST_F(SynthEngineTest, SampleRateReachesEveryComponent) {
    engine.setSampleRate(48000);
    engine.setEnvelopeRelease(kAmp, 10);
    engine.setEnvelopeRelease(kFilterEnv, 10);
    EXPECT_EQ(engine.getAmpEnvelope().getReleaseLength(), 480u);
    EXPECT_EQ(engine.getFilterEnvelope().getReleaseLength(), 480u);
    EXPECT_EQ(engine.getFilter().getSampleRate(), 48000u);
    // A beat at 140 BPM is 48000 * 60 / 140 = 20571.4 samples, of which the whole part is kept.
    EXPECT_EQ(engine.getDelay().getLength(3), 20571u);
    noteOn(69);
    engine.render();
    EXPECT_EQ(osc(1).getPhase(), 440.0f / 48000.0f);
}

// --- Notes ---------------------------------------------------------------------------

TEST_F(SynthEngineTest, Note69RendersA440HzSine) {
    noteOn(69);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(osc(i).getFrequency(), 440.0f);
        EXPECT_EQ(osc(i).getVelocity(), 1.0f);
        EXPECT_EQ(osc(i).getPhase(), 0.0f);
    }
    // One second of sound. The sine starts at 0 and rises, which the loop does not count because
    // it needs a negative sample first, so about 439 crossings are found.
    const std::vector<StereoFrame> out = render(44100);
    std::vector<std::size_t> rising;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i - 1].left < 0.0f && out[i].left >= 0.0f) {
            rising.push_back(i);
        }
    }
    // Stops here if crossings are missing, since front(), back() and the division below need at
    // least two of them.
    ASSERT_GE(rising.size(), 430u);
    // Averages over the whole span. Each crossing is known to within one sample, and one sample
    // shared among some 438 periods is about 0.002, well inside the tolerance of 0.01 around
    // 100.227.
    const double period = static_cast<double>(rising.back() - rising.front()) /
                          static_cast<double>(rising.size() - 1);
    EXPECT_NEAR(period, 44100.0 / 440.0, 0.01);
    const auto loudest = std::max_element(
        out.begin(), out.end(), [](StereoFrame a, StereoFrame b) { return a.left < b.left; });
    // Two oscillators at full amplitude and velocity mix to a peak of 1, not 2.
    EXPECT_LE(loudest->left, 1.0f);
    EXPECT_GT(loudest->left, 0.999f);
    EXPECT_EQ(out[0].left, 0.0f);
}

struct FirstSampleCase {
    int waveform;
    float expected;
};

class SynthEngineFirstSampleTest : public SynthEngineTest,
                                   public testing::WithParamInterface<FirstSampleCase> {};

// Both oscillators get the same waveform so that the mix equals that waveform. Attack and decay
// are 0 and sustain is 1 by default, so the very first sample is already at full level, and
// centred pans give both sides the same value.
TEST_P(SynthEngineFirstSampleTest, NoteStartsAtEntryZeroAtFullLevel) {
    engine.setOscillatorWaveform(0, static_cast<std::uint8_t>(GetParam().waveform));
    engine.setOscillatorWaveform(1, static_cast<std::uint8_t>(GetParam().waveform));
    noteOn(50);
    const StereoFrame first = engine.render();
    EXPECT_EQ(first.left, GetParam().expected);
    EXPECT_EQ(first.right, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, SynthEngineFirstSampleTest,
                         testing::Values(FirstSampleCase{kSine, 0.0f},
                                         FirstSampleCase{kSquare, -1.0f},
                                         FirstSampleCase{kTriangle, -1.0f},
                                         FirstSampleCase{kSaw, -1.0f}));

// The square starts at -1 and the envelope at its sustain of 0.5, so the first sample is -0.5. A
// zero-length attack must not cost a sample at level 0.
TEST_F(SynthEngineTest, ZeroAttackAndDecayStartAtTheSustainLevel) {
    engine.setOscillatorWaveform(0, kSquare);
    engine.setOscillatorWaveform(1, kSquare);
    engine.setEnvelopeSustain(kAmp, 0.5f);
    noteOn(50);
    EXPECT_EQ(engine.render().left, -0.5f);
}

struct VelocityCase {
    std::uint8_t byte;
    float velocity;
};

class SynthEngineVelocityTest : public SynthEngineTest,
                                public testing::WithParamInterface<VelocityCase> {};

TEST_P(SynthEngineVelocityTest, VelocityByteBecomesAFraction) {
    noteOn(69, GetParam().byte);
    EXPECT_FLOAT_EQ(osc(0).getVelocity(), GetParam().velocity);
    EXPECT_EQ(osc(0).getVelocity(), osc(1).getVelocity());
}

// The top bit of the byte is dropped before the division: 0xFF becomes 127 and gives 1, and 0xC0
// becomes 64 and gives 64/127.
INSTANTIATE_TEST_SUITE_P(Bytes, SynthEngineVelocityTest,
                         testing::Values(VelocityCase{64, 0.503937f},
                                         VelocityCase{1, 1.0f / 127.0f}, VelocityCase{127, 1.0f},
                                         VelocityCase{0xFF, 1.0f},
                                         VelocityCase{0xC0, 64.0f / 127.0f}));

TEST_F(SynthEngineTest, VelocityIsDividedInDoubleThenNarrowed) {
    noteOn(69, 64);
    // Exact equality, where EXPECT_FLOAT_EQ in the test above would let a result a few units in
    // the last place away go by.
    EXPECT_EQ(osc(0).getVelocity(), static_cast<float>(64.0 / 127.0));
}

TEST_F(SynthEngineTest, KeyByteWithTheTopBitSetIsMasked) {
    // 0xC5 without its top bit is 0x45, which is key 69. The note-off below has to be masked in
    // the same way, or it would not match the key that is held.
    noteOn(0xC5);
    EXPECT_EQ(osc(0).getFrequency(), 440.0f);
    noteOff(0x45 | 0x80);
    EXPECT_TRUE(isReleasing());
}

class SynthEngineChannelTest : public SynthEngineTest,
                               public testing::WithParamInterface<std::uint8_t> {};

TEST_P(SynthEngineChannelTest, EveryChannelPlaysAndReleases) {
    const std::uint8_t channel = GetParam();
    engine.processMidi(static_cast<std::uint8_t>(kNoteOnStatus | channel), 69, 100);
    EXPECT_TRUE(engine.getAmpEnvelope().isActive());
    EXPECT_EQ(osc(0).getFrequency(), 440.0f);
    // Releases on a different channel from the one that played: channel 0 is answered on 15 and
    // channel 7 on 8. 15 minus the channel never equals the channel, so each case shows that the
    // channel is ignored. The release velocity of 64 has no effect on this either.
    engine.processMidi(static_cast<std::uint8_t>(kNoteOffStatus | (15 - channel)), 69, 64);
    EXPECT_TRUE(isReleasing());
    EXPECT_EQ(engine.getFilterEnvelope().getStage(), EnvelopeStage::Release);
}

INSTANTIATE_TEST_SUITE_P(Channels, SynthEngineChannelTest, testing::Range<std::uint8_t>(0, 16));

// MIDI lets a note-on with velocity 0 stand for a note-off. It arrives on channel 3 here, while
// the note was started on channel 0.
TEST_F(SynthEngineTest, NoteOnWithVelocityZeroReleases) {
    noteOn(64);
    engine.processMidi(0x93, 64, 0);
    EXPECT_TRUE(isReleasing());
    EXPECT_EQ(engine.getFilterEnvelope().getStage(), EnvelopeStage::Release);
}

class SynthEngineIgnoredTest : public SynthEngineTest,
                               public testing::WithParamInterface<std::uint8_t> {};

// Tried twice, because a message could do harm in two ways: start a voice while none sounds, or
// release or retune the one that is held. The 1 Hz read before the first note is the oscillator's
// initial frequency.
TEST_P(SynthEngineIgnoredTest, OtherMessageKindsChangeNothing) {
    const std::uint8_t status = GetParam();
    engine.processMidi(status, 69, 100);
    EXPECT_FALSE(engine.getAmpEnvelope().isActive());
    EXPECT_EQ(osc(0).getFrequency(), 1.0f);
    EXPECT_TRUE(allZero(render(100)));

    noteOn(60);
    // Key 60 with a last byte of 0 would release the voice if the engine took this status for a
    // note message.
    engine.processMidi(status, 60, 0);
    engine.processMidi(status, 123, 0); // all notes off, as a controller
    EXPECT_FALSE(isReleasing());
    EXPECT_EQ(osc(0).getFrequency(), 261.62558f);
    EXPECT_EQ(osc(0).getVelocity(), 1.0f);
}

// Covers the other channel messages, system messages, and three values below 0x80, which are data
// bytes and not statuses at all.
INSTANTIATE_TEST_SUITE_P(Kinds, SynthEngineIgnoredTest,
                         testing::Values(0xA0, 0xA5, 0xB0, 0xBF, 0xC0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFF,
                                         0x00, 0x45, 0x7F));

// The voice belongs to the newest key. Letting go of 60 while 64 sounds is ignored, and the pitch
// stays at 64 even after its own release begins, so the tail does not jump.
TEST_F(SynthEngineTest, EarlierKeyReleasedAfterANewOneDoesNothing) {
    noteOn(60);
    noteOn(64);
    noteOff(60);
    EXPECT_FALSE(isReleasing());
    EXPECT_TRUE(engine.getAmpEnvelope().isActive());
    EXPECT_EQ(osc(0).getFrequency(), osc(1).getFrequency());
    const float key64 = osc(0).getFrequency();
    noteOff(64);
    EXPECT_TRUE(isReleasing());
    EXPECT_EQ(osc(0).getFrequency(), key64);
}

// There is no falling back to the older key: 60 is still down, but the voice goes into release and
// is not retuned to it.
TEST_F(SynthEngineTest, ReleasingTheNewestKeyReleasesTheVoiceWhileAnOlderIsHeld) {
    noteOn(60);
    noteOn(64);
    noteOff(64);
    EXPECT_TRUE(isReleasing());
    EXPECT_EQ(engine.getFilterEnvelope().getStage(), EnvelopeStage::Release);
}

TEST_F(SynthEngineTest, NoteOffBeforeAnyNoteOnIsSilent) {
    // Tries all 128 keys, so that the engine's initial record of the held key cannot match a real
    // one, key 0 included.
    for (std::uint8_t key = 0; key < 128; ++key) {
        noteOff(key);
    }
    EXPECT_FALSE(engine.getAmpEnvelope().isActive());
    EXPECT_TRUE(allZero(render(100)));
}

TEST_F(SynthEngineTest, NoteOnRestartsEnvelopesFromZeroAndResetsPhases) {
    engine.setOscillatorWaveform(0, kSquare);
    engine.setOscillatorWaveform(1, kSquare);
    engine.setEnvelopeAttack(kAmp, 1);
    engine.setEnvelopeRelease(kAmp, 1000);
    // The first pass restarts a voice that is ten samples into a one-second release, the second
    // one that is still held. In both the level is far from 0 just before the restart, so a
    // restart from the present level would show in the samples below.
    for (const bool releasedFirst : {true, false}) {
        noteOn(60);
        render(300);
        if (releasedFirst) {
            noteOff(60);
            render(10);
        }
        noteOn(60);
        EXPECT_EQ(osc(0).getPhase(), 0.0f);
        EXPECT_EQ(osc(1).getPhase(), 0.0f);
        EXPECT_EQ(engine.getAmpEnvelope().getStage(), EnvelopeStage::Attack);
        const std::vector<StereoFrame> out = render(2);
        EXPECT_EQ(out[0].left, 0.0f);
        // The attack lasts 44 samples, so the second sample has level 1/44. The square is still in
        // its first half, at -1.
        EXPECT_EQ(out[1].left, -1.0f / 44.0f);
    }
}

TEST_F(SynthEngineTest, VoiceStopsWhenTheReleaseRunsOut) {
    engine.setOscillatorWaveform(0, kSaw);
    engine.setEnvelopeRelease(kAmp, 1); // 44 samples
    noteOn(60);
    render(50);
    noteOff(60);
    // 45 frames for a release of 44 samples: indices 0 to 43 are still sounding, and index 44 is
    // the frame in which the envelope reaches 0 and goes idle.
    const std::vector<StereoFrame> release = render(45);
    EXPECT_NE(release[43].left, 0.0f);
    EXPECT_EQ(release[44].left, 0.0f); // rendered through the voice at level 0
    EXPECT_FALSE(engine.getAmpEnvelope().isActive());

    // An idle voice is not run, so 500 more frames must leave the oscillator's phase where it
    // stopped.
    const float phase = osc(0).getPhase();
    EXPECT_TRUE(allZero(render(500)));
    EXPECT_EQ(osc(0).getPhase(), phase);
}

// --- Filter and its envelope -------------------------------------------------------

struct SweepPoint {
    std::size_t sample;
    float cutoff;
};

class SynthEngineSweepTest : public SynthEngineTest,
                             public testing::WithParamInterface<SweepPoint> {};

TEST_P(SynthEngineSweepTest, FilterEnvelopeScalesTheCutoffAlongTwoToTheLevelMinusOne) {
    sweepTheFilter();
    noteOn(60);
    // One frame more than the index, because sample 22 is the 23rd frame.
    render(static_cast<int>(GetParam().sample) + 1);
    EXPECT_EQ(engine.getFilter().getCutoff(), GetParam().cutoff)
        << "after sample " << GetParam().sample;
}

// With a base of 1000 Hz the cutoff is (2^level - 1) * 1000. Sample 22 of the 44-sample attack has
// level 0.5, which gives 1.41421 - 1 = 0.41421, or about 414 Hz; levels 0 and 1 give 0 and 1000.
INSTANTIATE_TEST_SUITE_P(
    Levels, SynthEngineSweepTest,
    testing::Values(SweepPoint{0, 0.0f},                                                // level 0
                    SweepPoint{22, static_cast<float>(std::sqrt(2.0) - 1.0) * 1000.0f}, // 0.5
                    SweepPoint{44, 1000.0f})); // level 1, the first sample of the decay

TEST_F(SynthEngineTest, SwitchingTheFilterEnvelopeOffRestoresTheCutoffAtOnce) {
    sweepTheFilter();
    noteOn(60);
    render(10);
    EXPECT_NE(engine.getFilter().getCutoff(), 1000.0f);
    engine.setEnvelopeOn(kFilterEnv, false);
    // Holds before another frame is rendered, so switching off must write the base cutoff itself.
    // The check after ten more frames shows that rendering no longer modulates it.
    EXPECT_EQ(engine.getFilter().getCutoff(), 1000.0f);
    render(10);
    EXPECT_EQ(engine.getFilter().getCutoff(), 1000.0f);
}

TEST_F(SynthEngineTest, CutoffChangeWhileTheEnvelopeIsOnWaitsForTheNextModulatedSample) {
    sweepTheFilter();
    noteOn(60);
    render(45); // decay starts at level 1: the filter sits at the base cutoff
    ASSERT_EQ(engine.getFilter().getCutoff(), 1000.0f);
    engine.setCutoff(2000.0f);
    // The new base is readable at once through the engine, but the filter takes it up only with
    // the next modulated sample. Setting the filter directly would put it at 2000 Hz with no
    // regard for the level.
    EXPECT_EQ(engine.getFilter().getCutoff(), 1000.0f);
    EXPECT_EQ(engine.getCutoff(), 2000.0f);
    engine.render();
    const float level = 1.0f - 0.5f * (1.0f / 441.0f); // second decay sample
    // Goes through the same steps as the engine so that the floats can be equal: the power is
    // taken in double, narrowed, and then multiplied in float. Level 0.998866 gives about 1996.9
    // Hz.
    const float expected =
        static_cast<float>(std::pow(10.0, static_cast<double>(level) * std::log10(2.0)) - 1.0) *
        2000.0f;
    EXPECT_EQ(engine.getFilter().getCutoff(), expected);
}

TEST_F(SynthEngineTest, FilterEnvelopeKeepsCountingWhileTheFilterIsOff) {
    sweepTheFilter();
    engine.setFilterOn(false);
    noteOn(60);
    render(100);
    EXPECT_EQ(engine.getFilter().getCutoff(), 1000.0f); // never touched
    // After 100 samples the 44-sample attack is over, yet the stage still reads Attack. Counting
    // goes on while the filter is off, but the stage moves on when a level is asked for.
    EXPECT_EQ(engine.getFilterEnvelope().getStage(), EnvelopeStage::Attack);
    engine.setFilterOn(true);
    engine.render();
    // 100 samples counted past a 44-sample attack: the unobserved attack hands
    // over to the decay at its start, level 1.
    EXPECT_EQ(engine.getFilter().getCutoff(), 1000.0f);
    EXPECT_EQ(engine.getFilterEnvelope().getStage(), EnvelopeStage::Decay);
}

TEST_F(SynthEngineTest, FilterEnvelopeLeavesZeroHertzWhenItsReleaseEnds) {
    sweepTheFilter();
    // The filter envelope's release, 44 samples, ends well inside the amp's 441. The voice is
    // therefore still running when the level reaches 0, and that last 0 Hz is written to the
    // filter and stays there once the voice goes idle.
    engine.setEnvelopeRelease(kFilterEnv, 1);
    engine.setEnvelopeRelease(kAmp, 10);
    noteOn(60);
    render(100);
    noteOff(60);
    render(1000);
    EXPECT_FALSE(engine.getAmpEnvelope().isActive());
    EXPECT_FALSE(engine.getFilterEnvelope().isActive());
    EXPECT_EQ(engine.getFilter().getCutoff(), 0.0f);
    EXPECT_EQ(engine.getDisplayedCutoff(), 1000.0f);
}

TEST_F(SynthEngineTest, DisplayedCutoffIsTheBaseWhileTheEnvelopeSweeps) {
    engine.setFilterOn(true);
    engine.setCutoff(1500.0f);
    EXPECT_EQ(engine.getDisplayedCutoff(), 1500.0f);
    EXPECT_EQ(engine.getFilter().getCutoff(), 1500.0f);

    sweepTheFilter();
    noteOn(60);
    // The fifth sample has level 4/44, which puts the filter near 65 Hz while the displayed value
    // stays at the base.
    render(5);
    EXPECT_LT(engine.getFilter().getCutoff(), 1000.0f);
    EXPECT_EQ(engine.getDisplayedCutoff(), 1000.0f);
}

TEST_F(SynthEngineTest, EnvelopeSwitchOfAnyOtherIndexChangesNothing) {
    sweepTheFilter();
    noteOn(60);
    render(5);
    const float modulated = engine.getFilter().getCutoff();
    // If one of these indices were taken for the filter envelope, switching it off would put the
    // filter back at 1000 Hz, so the unchanged modulated cutoff is what gives the proof.
    for (const std::int32_t index : {0, 2, -1}) {
        engine.setEnvelopeOn(index, false);
        engine.setEnvelopeOn(index, true);
        EXPECT_FALSE(engine.isEnvelopeOn(0));
        EXPECT_TRUE(engine.isEnvelopeOn(kFilterEnv));
        EXPECT_EQ(engine.getFilter().getCutoff(), modulated);
    }
}

struct CutoffCase {
    float given;
    float stored;
};

class SynthEngineCutoffTest : public SynthEngineTest,
                              public testing::WithParamInterface<CutoffCase> {};

TEST_P(SynthEngineCutoffTest, CutoffIsNeverNegativeNorInfinite) {
    engine.setCutoff(GetParam().given);
    EXPECT_EQ(engine.getCutoff(), GetParam().stored);
    EXPECT_EQ(engine.getFilter().getCutoff(), GetParam().stored);
    EXPECT_EQ(engine.getDisplayedCutoff(), GetParam().stored);
}

// The envelope is off here, so the engine, the filter and the display must agree. Infinity becomes
// the largest float, and NaN becomes 0.
INSTANTIATE_TEST_SUITE_P(Cutoffs, SynthEngineCutoffTest,
                         testing::Values(CutoffCase{440.0f, 440.0f}, CutoffCase{-5.0f, 0.0f},
                                         CutoffCase{kNaN, 0.0f},
                                         CutoffCase{kInf, std::numeric_limits<float>::max()}));

TEST_F(SynthEngineTest, FilterSettingsReachTheMainFilter) {
    engine.setFilterOn(true);
    engine.setFilterPassType(2);
    engine.setFilterSlopeType(2);
    engine.setFilterResonance(0.5f);
    engine.setFilterCentreWidth(100.0f);
    engine.setCutoff(1000.0f);
    EXPECT_TRUE(engine.isFilterOn());
    EXPECT_EQ(engine.getFilterPassType(), 2);
    EXPECT_EQ(engine.getFilterSlopeType(), 2);
    EXPECT_EQ(engine.getFilterResonance(), 0.5f);
    EXPECT_EQ(engine.getFilterCentreWidth(), 100.0f);
    // The edges lie 100 Hz apart with 1000 Hz as their geometric mean: sqrt(1000^2 + 50^2) =
    // 1001.249, minus and plus 50.
    EXPECT_NEAR(engine.getFilterBandLow(), 951.249f, 0.001f);
    EXPECT_NEAR(engine.getFilterBandHigh(), 1051.249f, 0.001f);
    EXPECT_TRUE(engine.isCentreWidthInUse());
    EXPECT_FALSE(engine.isResonanceInUse());

    const std::vector<std::pair<std::uint8_t, bool>> centreWidthInUse{
        {0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& [type, inUse] : centreWidthInUse) {
        engine.setFilterPassType(type);
        EXPECT_EQ(engine.isCentreWidthInUse(), inUse) << "pass type " << int{type};
    }
    engine.setFilterPoleRadius(0.95f);
    EXPECT_EQ(engine.getFilterPoleRadius(), 0.95f);
    engine.setFilterPassType(0);
    EXPECT_TRUE(engine.isResonanceInUse());
}

// --- Delay -------------------------------------------------------------------------

TEST_F(SynthEngineTest, DelaySettingsReachTheDelay) {
    engine.setDelayOn(true);
    engine.setDelayTime(4);
    engine.setDelayFeedbackMode(2);
    engine.setDelayFeedback(0.25f);
    engine.setDelayDamp(3000.0f);
    engine.setDelayMix(-0.5f);
    engine.setTempo(120.0f);
    EXPECT_TRUE(engine.isDelayOn());
    EXPECT_EQ(engine.getDelayTime(), 4);
    EXPECT_EQ(engine.getDelayFeedbackMode(), 2);
    EXPECT_EQ(engine.getDelayFeedback(), 0.25f);
    EXPECT_EQ(engine.getDelayDamp(), 3000.0f);
    EXPECT_TRUE(engine.isDelayDampingOn());
    EXPECT_EQ(engine.getDelayMix(), -0.5f);
    EXPECT_EQ(engine.getDelay().getTempo(), 120.0f);
    // Damping is switched by its frequency alone: 3000 Hz turns it on, and 22000 Hz means off.
    engine.setDelayDamp(22000.0f);
    EXPECT_FALSE(engine.isDelayDampingOn());
}

TEST_F(SynthEngineTest, DelayEchoesOutliveTheNote) {
    engine.setDelayOn(true);
    engine.setDelayTime(0); // 4725 samples at 140 BPM
    engine.setOscillatorWaveform(0, kSquare);
    noteOn(60);
    const std::vector<StereoFrame> dry = render(100);
    noteOff(60);
    const std::vector<StereoFrame> out = render(3 * 4725);
    EXPECT_FALSE(engine.getAmpEnvelope().isActive());

    // The note began 100 frames before `out` does, so its first echo, 4725 samples after the
    // note's start, is at index 4625.
    const std::size_t echo = 4725 - 100;
    // Leaves out the first frame, in which the voice is ending, and expects silence from there up
    // to the echo.
    EXPECT_TRUE(allZero(std::vector<StereoFrame>(out.begin() + 1, out.begin() + echo)));
    for (std::size_t k = 0; k < dry.size(); ++k) {
        // Each trip round the delay halves the sound. Halving a float of this size is exact, so
        // the echoes can be compared with == and not with a tolerance.
        ASSERT_EQ(out[echo + k].left, 0.5f * dry[k].left) << "first echo, sample " << k;
        ASSERT_EQ(out[echo + 4725 + k].left, 0.25f * dry[k].left) << "second echo, sample " << k;
    }
}

// --- Threads -------------------------------------------------------------------------

TEST_F(SynthEngineTest, SettingsChangedWhileRenderingLeaveAConsistentEngine) {
    engine.setFilterOn(true);
    engine.setDelayOn(true);
    engine.setDelayTime(0);
    engine.setEnvelopeAttack(kFilterEnv, 10);
    std::atomic<bool> done{false};
    std::thread settings([&] {
        for (int i = 0; i < 20000; ++i) {
            engine.setEnvelopeOn(kFilterEnv, i % 2 == 0);
            engine.setCutoff(static_cast<float>(200 + i % 5000));
            engine.setOscillatorPan(i % 2, static_cast<float>(i % 3) - 1.0f);
            engine.setOscillatorAmp(i % 2, 0.5f);
            // The remainder also reaches 4, one past the last waveform named above, so an
            // out-of-range choice arrives during rendering as well.
            engine.setOscillatorWaveform(i % 2, static_cast<std::uint8_t>(i % 5));
            engine.setEnvelopeSustain(kAmp, 0.5f + static_cast<float>(i % 2) * 0.25f);
            engine.setEnvelopeDecay(kAmp, static_cast<std::uint32_t>(i % 50));
            engine.setFilterResonance(static_cast<float>(i % 10) * 0.1f);
            engine.setDelayFeedback(0.3f);
            engine.setMainAmp(0.8f);
        }
        // Ends on fixed values so that the final state does not depend on timing. `done` is set
        // last, after both calls.
        engine.setEnvelopeOn(kFilterEnv, false);
        engine.setCutoff(500.0f);
        done = true;
    });
    int frames = 0;
    bool finite = true;
    while (!done) {
        if (frames % 2000 == 0) {
            noteOn(static_cast<std::uint8_t>(40 + frames % 40));
        }
        const StereoFrame frame = engine.render();
        // Collected in a flag and not asserted here: a failed ASSERT would return from the test
        // with the thread still joinable, and destroying such a std::thread ends the program.
        finite = finite && std::isfinite(frame.left) && std::isfinite(frame.right);
        ++frames;
    }
    settings.join();
    EXPECT_TRUE(finite);
    // One more frame after the join lets the engine take up settings that came after the loop's
    // last frame.
    engine.render();
    EXPECT_EQ(engine.getFilter().getCutoff(), 500.0f);
    EXPECT_EQ(engine.getDisplayedCutoff(), 500.0f);
}

// --- Block rendering -----------------------------------------------------------
// renderBlock() must give exactly the frames that render() gives one at a
// time, for every path through the chain, with events (notes, settings,
// tempo) between blocks and blocks of every length.

struct TimedChange {
    int frame;
    void (*apply)(SynthEngine&);
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The patch is applied once before the first frame, and the changes follow during rendering.
struct BlockCase {
    const char* name;
    std::uint32_t rate;
    void (*patch)(SynthEngine&);
    std::vector<TimedChange> changes;
};

void noteOnAt57(SynthEngine& e) {
    e.processMidi(kNoteOnStatus, 57, 100);
}
void noteOffAt57(SynthEngine& e) {
    e.processMidi(kNoteOffStatus, 57, 0);
}
void noteOnAt81(SynthEngine& e) {
    e.processMidi(kNoteOnStatus, 81, 64);
}

// A voice with two different waveforms panned to opposite sides, so that swapped or merged
// channels would show. At 44100 the filter envelope needs 1323 + 8820 = 10143 samples to reach its
// sustain, so a release at frame 9000 catches it still in its decay.
void sweep(SynthEngine& e, float cutoff) {
    e.setOscillatorWaveform(0, kSaw);
    e.setOscillatorWaveform(1, kSquare);
    e.setOscillatorPan(0, 0.4f);
    e.setOscillatorPan(1, -0.7f);
    e.setOscillatorAmp(1, 0.5f);
    e.setEnvelopeAttack(kAmp, 5);
    e.setEnvelopeDecay(kAmp, 80);
    e.setEnvelopeSustain(kAmp, 0.6f);
    e.setEnvelopeRelease(kAmp, 40);
    e.setFilterOn(true);
    e.setCutoff(cutoff);
    e.setEnvelopeOn(kFilterEnv, true);
    e.setEnvelopeAttack(kFilterEnv, 30);
    e.setEnvelopeDecay(kFilterEnv, 200);
    e.setEnvelopeSustain(kFilterEnv, 0.3f);
    e.setEnvelopeRelease(kFilterEnv, 60);
}

void pingPong(SynthEngine& e) {
    e.setDelayOn(true);
    e.setDelayTime(1);
    e.setDelayFeedbackMode(2);
    e.setDelayFeedback(0.6f);
    e.setDelayDamp(3000.0f);
    e.setDelayMix(0.3f);
}

// At 44100 the amp release of sweep() ends near frame 10764, which leaves the voice idle until
// 12000. Key 81 then sounds for 500 frames before 57 takes the voice over without a note-off in
// between.
const std::vector<TimedChange> kPlayed = {{0, noteOnAt57},
                                          {9000, noteOffAt57},
                                          {12000, noteOnAt81},
                                          {12500, noteOnAt57},
                                          {20000, noteOffAt57}};

const BlockCase kBlockCases[] = {
    {"LowPass24SweepIntoPingPong", 44100,
     [](SynthEngine& e) {
         sweep(e, 8000.0f);
         e.setFilterSlopeType(2);
         e.setFilterResonance(0.7f);
         pingPong(e);
     },
     kPlayed},
    {"HighPass12Sweep", 48000,
     [](SynthEngine& e) {
         sweep(e, 3000.0f);
         e.setFilterPassType(kPassHigh);
         e.setFilterSlopeType(1);
         e.setFilterResonance(0.4f);
     },
     kPlayed},
    {"OnePoleSweepFromTheTop", 44100,
     [](SynthEngine& e) {
         // Just under half of 44100, so the attack carries the cutoff almost to the top of the
         // usable range.
         sweep(e, 22000.0f);
         e.setFilterSlopeType(0);
     },
     kPlayed},
    {"SweepAboveHalfTheRate", 8000,
     [](SynthEngine& e) {
         // Half the rate is 4000 Hz. The sweep passes it when 2^level - 1 = 4000 / 22000, near
         // level 0.24, and even the sustain of 0.3 lies above it at about 5085 Hz.
         sweep(e, 22000.0f);
         e.setFilterSlopeType(1);
     },
     kPlayed},
    {"SweepAtLowCutoffs", 96000,
     [](SynthEngine& e) {
         sweep(e, 25.0f);
         e.setFilterSlopeType(2);
         // Comes after sweep(), which sets 0.3. With a sustain of 0 the decay heads for 0 Hz.
         e.setEnvelopeSustain(kFilterEnv, 0.0f);
     },
     kPlayed},
    {"BandSweep", 44100,
     [](SynthEngine& e) {
         sweep(e, 2000.0f);
         e.setFilterPassType(kPassBand);
         e.setFilterSlopeType(2);
         e.setFilterCentreWidth(400.0f);
     },
     kPlayed},
    {"NotchSweep", 44100,
     [](SynthEngine& e) {
         sweep(e, 5000.0f);
         e.setFilterPassType(kPassNotch);
         e.setFilterSlopeType(1);
         e.setFilterPoleRadius(0.97f);
         pingPong(e);
     },
     kPlayed},
    {"FixedFilterCrossFeedbackWetOnly", 44100,
     [](SynthEngine& e) {
         sweep(e, 1200.0f);
         // sweep() switched this on; turned off again, it leaves the filter fixed at 1200 Hz for
         // the whole run, the path with no cutoff to update per sample.
         e.setEnvelopeOn(kFilterEnv, false);
         e.setDelayOn(true);
         e.setDelayFeedbackMode(1);
         e.setDelayMix(-0.5f);
     },
     kPlayed},
    {"BareVoiceWithZeroLengthStages", 44100,
     [](SynthEngine& e) {
         e.setOscillatorWaveform(0, kTriangle);
         e.setFilterOn(false);
         // With no stage having a length, the voice jumps to full level at the note and ends right
         // after the note-off, so both edges fall at a block's start.
         e.setEnvelopeAttack(kAmp, 0);
         e.setEnvelopeDecay(kAmp, 0);
         e.setEnvelopeRelease(kAmp, 0);
         e.setEnvelopeAttack(kFilterEnv, 0);
     },
     kPlayed},
    {"EchoesShorterThanABlock", 8000,
     [](SynthEngine& e) {
         sweep(e, 900.0f);
         pingPong(e);
         // Replaces the time set by pingPong(). At 600 BPM and a rate of 8000 a beat is 800
         // samples and a quarter of it 200, so a block of 256 or more has to read back echoes that
         // it wrote itself.
         e.setDelayTime(0);
         e.setTempo(600.0f);
     },
     kPlayed},
    {"SettingsMovedBetweenBlocks",
     44100,
     [](SynthEngine& e) {
         // The changes below move the engine from one path to another while it sounds. The cutoff
         // set at 6000 falls in the stretch from 5000 to 7000 where the envelope is off, and the
         // delay is off for only 100 frames. The note of frame 15000 is not released, so the last
         // tempo change meets a sounding voice.
         sweep(e, 6000.0f);
         e.setFilterSlopeType(2);
         pingPong(e);
     },
     {{0, noteOnAt57},
      {3000, [](SynthEngine& e) { e.setFilterPassType(kPassHigh); }},
      {5000, [](SynthEngine& e) { e.setEnvelopeOn(kFilterEnv, false); }},
      {6000, [](SynthEngine& e) { e.setCutoff(700.0f); }},
      {7000, [](SynthEngine& e) { e.setEnvelopeOn(kFilterEnv, true); }},
      {8000, [](SynthEngine& e) { e.setDelayOn(false); }},
      {8100, [](SynthEngine& e) { e.setDelayOn(true); }},
      {9000, [](SynthEngine& e) { e.setTempo(70.0f); }},
      {11000, noteOffAt57},
      {14000, [](SynthEngine& e) { e.setFilterOn(false); }},
      {15000, noteOnAt81},
      {19000, [](SynthEngine& e) { e.setTempo(45.0f); }}}},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlockCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

// Goes 10000 frames beyond the last change in kPlayed, leaving room for the release and for
// echoes.
constexpr int kBlockCaseFrames = 30000;

class SynthEngineBlockTest : public testing::TestWithParam<BlockCase> {
protected:
    // Both ways of rendering start from an engine made here, so a difference in their output comes
    // from the rendering alone. The patch runs last and may override the tempo.
    static std::unique_ptr<SynthEngine> prepared(const BlockCase& c) {
        auto engine = std::make_unique<SynthEngine>();
        engine->init();
        engine->setSampleRate(c.rate);
        engine->setTempo(140.0f);
        c.patch(*engine);
        return engine;
    }

    static std::vector<float> frameByFrame(const BlockCase& c) {
        auto engine = prepared(c);
        std::vector<float> out;
        std::size_t next = 0;
        for (int frame = 0; frame < kBlockCaseFrames; ++frame) {
            // A loop and not a single test, so that changes sharing a frame are all applied, in
            // list order, before that frame is rendered.
            while (next < c.changes.size() && c.changes[next].frame == frame) {
                c.changes[next++].apply(*engine);
            }
            const StereoFrame f = engine->render();
            out.push_back(f.left);
            out.push_back(f.right);
        }
        return out;
    }

    // Blocks of at most `block` frames, split where a change falls, as a
    // plug-in format splits its host's blocks at events.
    static std::vector<float> inBlocks(const BlockCase& c, int block) {
        auto engine = prepared(c);
        std::vector<float> left(kBlockCaseFrames);
        std::vector<float> right(kBlockCaseFrames);
        std::size_t next = 0;
        int frame = 0;
        while (frame < kBlockCaseFrames) {
            while (next < c.changes.size() && c.changes[next].frame == frame) {
                c.changes[next++].apply(*engine);
            }
            // A block ends early at the next change, and the following one starts there at full
            // length. With kPlayed and 4096 the blocks run 0, 4096, 8192, then 808 frames to 9000,
            // then 3000 to 12000. Changes due at `frame` have already been applied, so the length
            // is at least 1.
            int end = std::min(frame + block, kBlockCaseFrames);
            if (next < c.changes.size()) {
                end = std::min(end, c.changes[next].frame);
            }
            engine->renderBlock(left.data() + frame, right.data() + frame, end - frame);
            frame = end;
        }
        // Interleaves the two channels in the order frameByFrame() uses, so that the results can
        // be compared element by element.
        std::vector<float> out;
        for (int i = 0; i < kBlockCaseFrames; ++i) {
            out.push_back(left[static_cast<std::size_t>(i)]);
            out.push_back(right[static_cast<std::size_t>(i)]);
        }
        return out;
    }
};

TEST_P(SynthEngineBlockTest, BlocksOfAnyLengthGiveTheFramesOfSingleCalls) {
    const std::vector<float> expected = frameByFrame(GetParam());
    // Two silent outputs would match trivially, so the reference has to contain sound.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](float x) { return x != 0.0f; }));
    for (const int block : {1, 13, 256, 1000, 4096}) {
        const std::vector<float> actual = inBlocks(GetParam(), block);
        const auto mismatch =
            std::mismatch(expected.begin(), expected.end(), actual.begin(), [](float a, float b) {
                // Compares bits, so that even a zero of the other sign counts as a difference.
                // Both vectors hold 60000 floats, as std::mismatch needs when the second range has
                // no end. An index is halved to give its frame: 18001 is the right channel of
                // frame 9000.
                return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
            });
        ASSERT_EQ(mismatch.first, expected.end())
            << "block " << block << ", first difference at frame "
            << (mismatch.first - expected.begin()) / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SynthEngineBlockTest, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quor
