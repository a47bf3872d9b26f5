// Bit-exact regression of the whole per-sample chain: long renders of many
// settings, each reduced to a 64-bit FNV-1a hash over the output bits (the
// filter alone has its own in tests/filter/). The
// hashes were recorded from the straightforward scalar chain; any later change
// to the audio path (vectorised channels, skipped redesigns, hoisted loads)
// must reproduce every output bit, so a single differing sample fails here.

#include "tests/common/RenderHash.h"
#include "common/DenormalGuard.h"
#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace quor {
namespace {

// Rate at which the song's seconds are turned into frames, for every scenario. A scenario with
// another sampleRate changes the engine's rate only, so it still renders 3.0 * 44100 = 132300
// frames with its steps on the same frame numbers.
constexpr std::uint32_t kRate = 44100;
constexpr std::int32_t kAmp = 0;
constexpr std::int32_t kFilterEnv = 1;
// Status bytes with a zero low nibble, which in MIDI means the first channel. Releases go out as
// real note-offs, not as note-ons of velocity 0.
constexpr std::uint8_t kNoteOnStatus = 0x90;
constexpr std::uint8_t kNoteOffStatus = 0x80;
constexpr std::uint8_t kSine = 0;
constexpr std::uint8_t kSquare = 1;
constexpr std::uint8_t kTriangle = 2;
constexpr std::uint8_t kSaw = 3;
constexpr std::uint8_t kNoise = 4;
constexpr std::uint8_t kLow = 0;
constexpr std::uint8_t kHigh = 1;
constexpr std::uint8_t kBand = 2;
constexpr std::uint8_t kNotch = 3;
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kCross = 1;
constexpr std::uint8_t kPingPong = 2;
// Damping frequency of the scenarios that run the delay undamped, and the value Change::DampingOff
// moves to.
constexpr float kDampOff = 22000.0f;

// A setting changed part way through the song, while notes and echoes sound.
enum class Change {
    // Default of a scenario. The song still reaches its Change step, but applyChange then does
    // nothing.
    None,
    Cutoff,
    EnvelopeOff,
    EnvelopeOn,
    PassType,
    Slope,
    FilterOffAndOn,
    FilterOff,
    Resonance,
    WidthAndRadius,
    DelayOffAndOn,
    DelayRetimed,
    DampingOff,
    DampingMoved,
    SampleRate,
};

// The defaults form a complete patch, and a table entry names just what differs from it. Changing
// a default therefore changes the sound, and the recorded hash, of every scenario that leaves the
// field out. The table uses designated initialisers, so its fields must appear in the order
// declared here.
struct Scenario {
    const char* name;
    std::uint8_t wave1 = kSaw;
    std::uint8_t wave2 = kSquare;
    float pan1 = -0.2f;
    float pan2 = 0.6f;
    float amp1 = 0.8f;
    float amp2 = 0.5f;
    float mainAmp = 0.7f;
    bool filterOn = true;
    // A plain byte passed on unchanged, so the table can also hold types outside the four known
    // ones, such as the 9 of UnknownTypesThenBand.
    std::uint8_t passType = kLow;
    std::uint8_t slope = 1;
    float cutoff = 3600.0f;
    float resonance = 0.6f;
    float width = 400.0f;
    float radius = 0.9f;
    // Whether the filter envelope is on from the start. The envelope's times are set either way,
    // so Change::EnvelopeOn can start a sweep in a scenario that begins without one.
    bool sweep = true;
    std::uint32_t sweepAttack = 24;
    std::uint32_t sweepDecay = 757;
    float sweepSustain = 0.25f;
    std::uint32_t sweepRelease = 250;
    bool delayOn = false;
    std::uint8_t delayTime = 2;
    std::uint8_t mode = kPingPong;
    float feedback = 0.5f;
    float damp = 3000.0f;
    float mix = 0.4f;
    Change change = Change::None;
    // Given to the engine alone. At 96000 the same 132300 frames last about 1.38 seconds of engine
    // time.
    std::uint32_t sampleRate = kRate;
    // When false, renderSong creates no DenormalGuard and the whole render runs in the thread's
    // usual floating-point state.
    bool flushDenormals = true;
    // Expected result of renderSong. An entry that leaves it out is compared with 0.
    std::uint64_t hash = 0;
};

// The song every scenario plays: held notes struck again (other key, same
// key), releases, a note during a release, tempo drops that grow the delay
// line and bridge its gap, and a tempo rise.
enum class Event { NoteOn, NoteOff, Tempo, Change };

// Which fields count depends on the event: a NoteOn uses key and velocity, a NoteOff the key, a
// Tempo the tempo, and a Change none of them, since its values come from the scenario.
struct Step {
    // Must not decrease from one step to the next. The render loop stops at the first step that is
    // not yet due, so a step listed too late would also be played late.
    double seconds;
    Event event;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    float tempo = 0.0f;
};

// Keys 45 and 40 are struck and never released, and the last step releases key 41, which was never
// struck. At 2.4 seconds two steps share a frame and run in the order listed, the release of 76
// before the strike of 40. Every hash depends on each of these steps.
constexpr std::array kSong{
    Step{0.0, Event::NoteOn, 45, 100},     Step{0.31, Event::NoteOn, 57, 80},
    Step{0.62, Event::NoteOn, 57, 127},    Step{0.95, Event::NoteOff, 57},
    Step{1.05, Event::NoteOn, 52, 90},     Step{1.2, Event::Change},
    Step{1.3, Event::Tempo, 0, 0, 100.0f}, Step{1.4, Event::NoteOff, 52},
    Step{1.45, Event::NoteOn, 64, 64},     Step{1.7, Event::NoteOff, 64},
    Step{1.75, Event::NoteOn, 33, 110},    Step{1.9, Event::Tempo, 0, 0, 62.5f},
    Step{2.05, Event::NoteOff, 33},        Step{2.2, Event::Tempo, 0, 0, 150.0f},
    Step{2.25, Event::NoteOn, 76, 127},    Step{2.4, Event::NoteOff, 76},
    Step{2.4, Event::NoteOn, 40, 1},       Step{2.6, Event::NoteOff, 41},
};
// Leaves 0.4 seconds after the last step at 2.6, or 17640 frames, in which releases and echoes
// still reach the hash.
constexpr double kSongSeconds = 3.0;

// Called from the song's single Change step, at 1.2 seconds, between two rendered frames. Several
// new values are worked out from the scenario's own, so that one kind of change suits scenarios
// with different settings.
void applyChange(SynthEngine& engine, const Scenario& s) {
    switch (s.change) {
    case Change::None:
        break;
    case Change::Cutoff:
        // With the default cutoff of 3600 this moves to 1332.
        engine.setCutoff(s.cutoff * 0.37f);
        break;
    case Change::EnvelopeOff:
        engine.setEnvelopeOn(kFilterEnv, false);
        break;
    case Change::EnvelopeOn:
        engine.setEnvelopeOn(kFilterEnv, true);
        break;
    case Change::PassType:
        // Steps to the next known type and wraps round: low becomes high and notch becomes low. An
        // unknown 9 gives 10 % 4 = 2, the band pass.
        engine.setFilterPassType(static_cast<std::uint8_t>((s.passType + 1) % 4));
        break;
    case Change::Slope:
        // Each known slope becomes a different one: 0 goes to 2, 1 to 0 and 2 to 1.
        engine.setFilterSlopeType(static_cast<std::uint8_t>((s.slope + 2) % 3));
        break;
    case Change::FilterOffAndOn:
        // No frame is rendered between the two calls, so the hash covers what a switch-off leaves
        // behind even when it is undone at once.
        engine.setFilterOn(false);
        engine.setFilterOn(true);
        break;
    case Change::FilterOff:
        engine.setFilterOn(false);
        break;
    case Change::Resonance:
        // Keeps a resonance from 0 to 1 within 0.45 to 0.95; the default 0.6 becomes 0.75.
        engine.setFilterResonance(s.resonance * 0.5f + 0.45f);
        break;
    case Change::WidthAndRadius:
        // Both values move whatever the pass type, so the band and notch scenarios share this
        // change. The defaults go from 400 to 1000 for the width and from 0.9 to 0.54 for the
        // radius.
        engine.setFilterCentreWidth(s.width * 2.5f);
        engine.setFilterPoleRadius(s.radius * 0.6f);
        break;
    case Change::DelayOffAndOn:
        engine.setDelayOn(false);
        engine.setDelayOn(true);
        break;
    case Change::DelayRetimed:
        // Moves time, mode, feedback and mix together while echoes sound. From the defaults, time
        // goes from 2 to 0, ping-pong becomes cross, feedback rises from 0.5 to 0.8 and the mix
        // turns negative.
        engine.setDelayTime(0);
        engine.setDelayFeedbackMode(kCross);
        engine.setDelayFeedback(0.8f);
        engine.setDelayMix(-0.5f);
        break;
    case Change::DampingOff:
        engine.setDelayDamp(kDampOff);
        break;
    case Change::DampingMoved:
        engine.setDelayDamp(700.0f);
        break;
    case Change::SampleRate:
        // Only the engine hears of the new rate; the remaining steps keep the frame numbers they
        // have at 44100.
        engine.setSampleRate(48000);
        break;
    }
}

// Brings a new engine to the scenario's starting state. The amplitude envelope and the first tempo
// are the same for all scenarios, so changing one of those constants changes the whole table's
// sound.
void setUp(SynthEngine& engine, const Scenario& s) {
    // Comes before all the setters, so nothing it resets can undo a scenario's setting.
    engine.init();
    engine.setSampleRate(s.sampleRate);
    engine.setTempo(140.0f);
    engine.setOscillatorWaveform(0, s.wave1);
    engine.setOscillatorWaveform(1, s.wave2);
    engine.setOscillatorPan(0, s.pan1);
    engine.setOscillatorPan(1, s.pan2);
    engine.setOscillatorAmp(0, s.amp1);
    engine.setOscillatorAmp(1, s.amp2);
    engine.setEnvelopeAttack(kAmp, 5);
    engine.setEnvelopeDecay(kAmp, 250);
    engine.setEnvelopeSustain(kAmp, 0.65f);
    engine.setEnvelopeRelease(kAmp, 157);
    engine.setFilterOn(s.filterOn);
    engine.setFilterPassType(s.passType);
    engine.setFilterSlopeType(s.slope);
    engine.setCutoff(s.cutoff);
    engine.setFilterResonance(s.resonance);
    engine.setFilterCentreWidth(s.width);
    engine.setFilterPoleRadius(s.radius);
    engine.setEnvelopeAttack(kFilterEnv, s.sweepAttack);
    engine.setEnvelopeDecay(kFilterEnv, s.sweepDecay);
    engine.setEnvelopeSustain(kFilterEnv, s.sweepSustain);
    engine.setEnvelopeRelease(kFilterEnv, s.sweepRelease);
    engine.setEnvelopeOn(kFilterEnv, s.sweep);
    engine.setDelayOn(s.delayOn);
    engine.setDelayTime(s.delayTime);
    engine.setDelayFeedbackMode(s.mode);
    engine.setDelayFeedback(s.feedback);
    engine.setDelayDamp(s.damp);
    engine.setDelayMix(s.mix);
    engine.setMainAmp(s.mainAmp);
}

std::uint64_t renderSong(const Scenario& s) {
    // Declared before the engine and so destroyed after it: the engine is built, played and torn
    // down under one floating-point state.
    std::optional<DenormalGuard> guard;
    if (s.flushDenormals) {
        guard.emplace();
    }
    // A new engine for each scenario keeps notes, echoes and filter memories of one render out of
    // the next hash.
    auto engine = std::make_unique<SynthEngine>();
    setUp(*engine, s);
    Fnv1a hash;
    const auto frames = static_cast<std::int64_t>(kSongSeconds * kRate);
    std::size_t next = 0;
    for (std::int64_t n = 0; n < frames; ++n) {
        // Plays every step due by frame n before that frame is rendered, so a step is already
        // heard in its own frame. The step at 1.2 seconds falls on frame 52920. The index carries
        // over from frame to frame, and the inner loop lets several steps share one.
        for (; next < kSong.size() && static_cast<std::int64_t>(kSong[next].seconds * kRate) <= n;
             ++next) {
            const Step& step = kSong[next];
            switch (step.event) {
            case Event::NoteOn:
                engine->processMidi(kNoteOnStatus, step.key, step.velocity);
                break;
            case Event::NoteOff:
                engine->processMidi(kNoteOffStatus, step.key, 0);
                break;
            case Event::Tempo:
                engine->setTempo(step.tempo);
                break;
            case Event::Change:
                applyChange(*engine, s);
                break;
            }
        }
        const StereoFrame frame = engine->render();
        // The hash depends on the order of its input: left must go in before right on every frame,
        // or the recorded values no longer match.
        hash.add(frame.left);
        hash.add(frame.right);
    }
    return hash.value();
}

// Every pass type with every slope, swept by the filter envelope; the edge
// designs (zero width, zero normaliser, clamped edges, unknown types); the
// delay in each mode with and without damping; settings changed mid-song.
// clang-format off
const Scenario kScenarios[] = {
    {.name = "Low1Sweep", .slope = 0, .cutoff = 3000.0f, .hash = 0xac1b11e3eddf7156},
    {.name = "Low2Sweep", .slope = 1, .hash = 0xe0d8dd6f58d92115},
    {.name = "Low4SweepResonant", .slope = 2, .cutoff = 8000.0f, .resonance = 0.9f,
     .hash = 0x695298d78e4fdf92},
    {.name = "High1Sweep", .passType = kHigh, .slope = 0, .cutoff = 200.0f,
     .hash = 0x920037f8f86f27c2},
    {.name = "High2Sweep", .passType = kHigh, .slope = 1, .cutoff = 500.0f, .resonance = 0.5f,
     .hash = 0x33cf4f07bf4c6af2},
    {.name = "High4SweepResonant", .passType = kHigh, .slope = 2, .cutoff = 1500.0f,
     .resonance = 0.8f, .hash = 0x06723b5db816c95e},
    {.name = "Band1Sweep", .passType = kBand, .slope = 0, .cutoff = 1000.0f, .width = 200.0f,
     .hash = 0x244e676b56d0bec2},
    {.name = "Band2Sweep", .passType = kBand, .slope = 1, .cutoff = 2500.0f, .width = 1500.0f,
     .hash = 0xcf7fc7af09e5cab6},
    {.name = "Band4Sweep", .passType = kBand, .slope = 2, .cutoff = 600.0f, .width = 50.0f,
     .hash = 0x86c4e023baf94f1d},
    {.name = "Notch1Sweep", .passType = kNotch, .slope = 0, .cutoff = 1000.0f, .radius = 0.9f,
     .hash = 0x94f8fd12fe7887de},
    {.name = "Notch2Sweep", .passType = kNotch, .slope = 1, .cutoff = 3000.0f, .radius = 0.5f,
     .hash = 0xfac9a2f3637a378e},
    {.name = "Notch4Sweep", .passType = kNotch, .slope = 2, .cutoff = 440.0f, .radius = 0.99f,
     .hash = 0xa88105598f56b456},
    {.name = "BandZeroWidth", .wave1 = kTriangle, .passType = kBand, .slope = 1, .cutoff = 1500.0f,
     .width = 0.0f, .hash = 0x68dc61d831d64d29},
    {.name = "BandClampedEdges", .wave2 = kNoise, .passType = kBand, .slope = 0, .cutoff = 100.0f,
     .width = 30000.0f, .hash = 0x7a212157851d1d03},
    {.name = "NotchUnnormalised", .wave1 = kSine, .passType = kNotch, .slope = 2, .cutoff = 0.0f,
     .radius = 0.0f, .hash = 0x534725574a57b494},
    {.name = "UnknownTypesThenBand", .passType = 9, .slope = 7, .change = Change::PassType,
     .hash = 0xf0fddb73bbf3e942},
    {.name = "Low4Static", .slope = 2, .cutoff = 1200.0f, .resonance = 1.0f, .sweep = false,
     .hash = 0xcc626a52e6cad07e},
    {.name = "High2StaticAt96k", .passType = kHigh, .slope = 1, .cutoff = 800.0f, .resonance = 0.3f,
     .sweep = false, .sampleRate = 96000, .hash = 0x1430eb16e97c21fe},
    {.name = "FilterOff", .wave1 = kNoise, .filterOn = false, .delayOn = true,
     .hash = 0x7482b60c669a0b98},
    {.name = "AbsurdLevelsLow", .amp1 = 1000.0f, .amp2 = 1000.0f, .mainAmp = 1000.0f, .slope = 2,
     .cutoff = 21000.0f, .resonance = 1.0f, .delayOn = true, .feedback = 1.0f,
     .hash = 0x9bb40e451dc0d2d4},
    {.name = "AbsurdLevelsHigh", .amp1 = 1000.0f, .amp2 = 1000.0f, .mainAmp = 1000.0f,
     .passType = kHigh, .slope = 2, .cutoff = 22000.0f, .resonance = 1.0f, .sweep = false,
     .hash = 0x8e236df08eb30e67},
    {.name = "NoFlushLongTails", .slope = 2, .cutoff = 150.0f, .sweepRelease = 3000,
     .delayOn = true, .feedback = 0.95f, .damp = 400.0f, .flushDenormals = false,
     .hash = 0x6d1419293bb1e6b1},
    {.name = "DelayNone", .delayOn = true, .mode = kNone, .damp = kDampOff, .mix = 0.0f,
     .hash = 0x68902db504fae3f1},
    {.name = "DelayNoneDamped", .delayOn = true, .delayTime = 1, .mode = kNone, .feedback = 0.7f,
     .hash = 0x0527b03e4c1a3f65},
    {.name = "DelayCross", .delayOn = true, .delayTime = 3, .mode = kCross, .feedback = 0.6f,
     .damp = kDampOff, .mix = -0.3f, .hash = 0xe7614b85412c3034},
    {.name = "DelayCrossDamped", .delayOn = true, .delayTime = 0, .mode = kCross, .feedback = 0.9f,
     .damp = 1500.0f, .mix = 0.2f, .hash = 0x941cf036df501602},
    {.name = "DelayPingPong", .delayOn = true, .mode = kPingPong, .feedback = 1.0f,
     .damp = kDampOff, .mix = 1.0f, .hash = 0x6d5e25a6f4cc2544},
    {.name = "DelayPingPongDamped", .delayOn = true, .hash = 0x099d227f087ba54d},
    {.name = "DelayDampedAtZeroHz", .delayOn = true, .delayTime = 4, .feedback = 0.8f,
     .damp = -3.0f, .mix = -1.0f, .hash = 0x561ea4e07fdcef15},
    {.name = "ChangeCutoff", .delayOn = true, .change = Change::Cutoff, .hash = 0xaaea94165bf90cad},
    {.name = "ChangeEnvelopeOff", .delayOn = true, .change = Change::EnvelopeOff,
     .hash = 0x46197e78f5b25cf0},
    {.name = "ChangeEnvelopeOn", .sweep = false, .change = Change::EnvelopeOn,
     .hash = 0xe69d7b408a6f4050},
    {.name = "ChangePassType", .slope = 2, .change = Change::PassType, .hash = 0xc0181a6f5027f3d9},
    {.name = "ChangeSlope", .passType = kHigh, .slope = 2, .change = Change::Slope,
     .hash = 0xbd0616f0e4003ab4},
    {.name = "ChangeFilterOffAndOn", .change = Change::FilterOffAndOn, .hash = 0x85201b69f261060e},
    {.name = "ChangeFilterOff", .delayOn = true, .change = Change::FilterOff,
     .hash = 0x413339b9e81e3c7e},
    {.name = "ChangeResonance", .slope = 2, .change = Change::Resonance,
     .hash = 0x804a2287f2239985},
    {.name = "ChangeWidthOfBand", .passType = kBand, .change = Change::WidthAndRadius,
     .hash = 0x508ad70ce3284913},
    {.name = "ChangeRadiusOfNotch", .passType = kNotch, .change = Change::WidthAndRadius,
     .hash = 0x9893b83e043e40e3},
    {.name = "ChangeDelayOffAndOn", .delayOn = true, .change = Change::DelayOffAndOn,
     .hash = 0x8d794fa2ec9afc83},
    {.name = "ChangeDelayRetimed", .delayOn = true, .change = Change::DelayRetimed,
     .hash = 0x9c013d09a6ae45f1},
    {.name = "ChangeDampingOff", .delayOn = true, .change = Change::DampingOff,
     .hash = 0x97cd1bc2f894e459},
    {.name = "ChangeDampingMoved", .delayOn = true, .damp = kDampOff,
     .change = Change::DampingMoved, .hash = 0xd20d2f6199b4fc64},
    {.name = "ChangeSampleRateSweeping", .delayOn = true, .change = Change::SampleRate,
     .hash = 0x4dbdbc9c949b63b0},
    {.name = "ChangeSampleRateStatic", .slope = 2, .sweep = false, .delayOn = true,
     .change = Change::SampleRate, .hash = 0xefdb1be05b96af00},
};
// clang-format on

// Names the scenario in failure messages instead of dumping its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class RenderHashTest : public testing::TestWithParam<Scenario> {};

TEST_P(RenderHashTest, EveryOutputBitIsAsRecorded) {
    const std::uint64_t hash = renderSong(GetParam());
    // Compares all 64 bits, with no tolerance. After an intended change of sound, the printed hash
    // is the one the scenario's entry has to take.
    EXPECT_EQ(hash, GetParam().hash) << GetParam().name << " now hashes to " << hashText(hash);
}

INSTANTIATE_TEST_SUITE_P(Songs, RenderHashTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique in the table and made of letters, digits and underscores
                             // only.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quor
