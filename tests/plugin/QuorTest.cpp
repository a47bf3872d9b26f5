// The instrument as a host meets it: entry, identity, lifecycle, sample rate,
// tempo hand-off, events and block rendering, all through the descriptor.

#include "tests/plugin/TestHost.h"

#include "common/DenormalGuard.h"
#include "core/ParameterTable.h"
#include "plugin/PluginEntry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quor::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The host's constructor has already loaded the plug-in once, and SetUp loads it again. That
// closes the first instance and clears the call record, so a test starts with a fresh plug-in and
// sees only the calls of the second load. ASSERT in SetUp keeps the test body from running when
// the load is refused.
class QuorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.load(), nullptr); }

    // Reaches past the descriptor to the engine the plug-in itself renders with, so tests can read
    // it or change it unnoticed. It goes through host.plugin(), which throws if nothing is loaded.
    SynthEngine& engine() { return host.plugin().getEngine(); }
    float engineTempo() { return engine().getDelay().getTempo(); }

    // The event lives on this stack frame, so the plug-in has to be done with it when sendEvents
    // returns. A failing ASSERT here leaves only this helper: the calling test is marked as failed
    // but runs on.
    void noteOn(std::uint8_t key = 69, std::int32_t deltaFrames = 0) {
        vst::VstMidiEvent event = midiEvent(0x90, key, 100, deltaFrames);
        ASSERT_EQ(host.sendEvents({reinterpret_cast<vst::VstEvent*>(&event)}), 1);
    }

    // Looks at the last block only, because process() refills both vectors on each call. They have
    // the same length, so one index serves both.
    bool allFinite() const {
        for (std::size_t i = 0; i < host.left.size(); ++i) {
            if (!std::isfinite(host.left[i]) || !std::isfinite(host.right[i])) {
                return false;
            }
        }
        return true;
    }

    TestHost host;
};

// ---- Entry ----

TEST(QuorEntry, RefusesAHostThatAnswersVersionZero) {
    // The constructor's load has been refused already. The load below starts with an empty record,
    // so front() is the first call of this second attempt.
    TestHost host(0);
    EXPECT_EQ(host.load(), nullptr);
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(host.calls().front().opcode, vst::audioMasterVersion);
}

TEST(QuorEntry, RefusesANullHostCallback) {
    // Calls the entry directly, since a TestHost would pass its own callback and never a null one.
    EXPECT_EQ(enterPlugin(nullptr), nullptr);
}

TEST(QuorEntry, AsksForTheVersionFirstAndForMidiWhileBeingBuilt) {
    TestHost host;
    ASSERT_NE(host.load(), nullptr);
    const auto calls = host.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().opcode, vst::audioMasterVersion);
    // One request, although the constructor loaded an instance too: load() clears the record
    // before it calls the entry.
    EXPECT_EQ(host.countOf(vst::audioMasterWantMidi), 1);
}

// ---- Identity ----

TEST_F(QuorTest, DescriptorCarriesTheIdentity) {
    const vst::AEffect& effect = *host.effect();
    EXPECT_EQ(effect.magic, 0x56737450);
    EXPECT_EQ(effect.uniqueID, 0x51756F72);
    EXPECT_EQ(effect.version, 1);
    EXPECT_EQ(effect.numPrograms, 0);
    EXPECT_EQ(effect.numParams, kNumParams);
    EXPECT_EQ(effect.numInputs, 0);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_NE(effect.flags & vst::effFlagsIsSynth, 0);
    EXPECT_NE(effect.flags & vst::effFlagsCanReplacing, 0);
    EXPECT_EQ(effect.flags & vst::effFlagsProgramChunks, 0);
    EXPECT_EQ(effect.flags & vst::effFlagsCanDoubleReplacing, 0);
    // The editor flag follows whether an editor registered itself.
    EXPECT_EQ((effect.flags & vst::effFlagsHasEditor) != 0, host.plugin().getEditor() != nullptr);
    EXPECT_NE(effect.processReplacing, nullptr);
    // The field is a void pointer that has to hold the AudioEffect address, not the Quor one.
    // TestHost::plugin() casts it back to AudioEffect first and then down to Quor, and would end
    // up at a wrong address if the two differed and the other were stored.
    EXPECT_EQ(effect.object, static_cast<AudioEffect*>(&host.plugin()));
}

// One row of the table below. The opcodes in it need no value, pointer or float, so those stay at
// the defaults of dispatch(), and the text in what names the row when it fails.
struct OpcodeAnswer {
    const char* what;
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t expected;
};

TEST_F(QuorTest, AnswersTheIdentityOpcodes) {
    // A writable array rather than a pointer to the literal, because dispatch() takes a non-const
    // void pointer.
    char query[] = "receiveVstMidiEvent";
    const std::array<OpcodeAnswer, 11> cases{{
        {"plug-in category synth", vst::effGetPlugCategory, 0, 2},
        {"vendor version", vst::effGetVendorVersion, 0, 1000},
        {"interface version", vst::effGetVstVersion, 0, 2400},
        {"no programs: current program", vst::effGetProgram, 0, 0},
        {"no chunk", vst::effGetChunk, 0, 0},
        {"no tail", vst::effGetTailSize, 0, 0},
        {"first parameter automatable", vst::effCanBeAutomated, 0, 1},
        {"last parameter automatable", vst::effCanBeAutomated, kNumParams - 1, 1},
        {"index past the last not a parameter", vst::effCanBeAutomated, kNumParams, 0},
        {"index -1 not a parameter", vst::effCanBeAutomated, -1, 0},
        {"unknown opcode", 9999, 0, 0},
    }};
    for (const OpcodeAnswer& c : cases) {
        EXPECT_EQ(host.dispatch(c.opcode, c.index), c.expected) << c.what;
    }
    EXPECT_EQ(host.dispatch(vst::effCanDo, 0, 0, query), 0);
    // The table tries both ends of the parameter range and the indices just outside it; this loop
    // covers those in between.
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        EXPECT_EQ(host.dispatch(vst::effCanBeAutomated, index), 1) << index;
    }
}

TEST_F(QuorTest, WritesVendorAndProductButNoEffectName) {
    EXPECT_EQ(host.text(vst::effGetVendorString, 0), "Varnel");
    EXPECT_EQ(host.text(vst::effGetProductString, 0), "Quor");
    // nullopt means that no byte of the buffer changed, not even for a terminator. An effect name
    // written as an empty string would fail here.
    EXPECT_EQ(host.text(vst::effGetEffectName, 0), std::nullopt);
    EXPECT_EQ(host.dispatch(vst::effGetVendorString, 0, 0, nullptr), 0);
    std::array<char, 64> buffer{};
    // The answer tells whether text was written: 1 for the vendor with a buffer, 0 for the vendor
    // without one, and 0 for the effect name even with one.
    EXPECT_EQ(host.dispatch(vst::effGetVendorString, 0, 0, buffer.data()), 1);
    EXPECT_EQ(host.dispatch(vst::effGetEffectName, 0, 0, buffer.data()), 0);
}

// ---- Lifecycle ----

TEST_F(QuorTest, SwitchingOnAsksForMidiAgainAndSwitchingOffDoesNot) {
    // Loading has asked for MIDI once already. Without this the counts below would be 1 and 2
    // instead of 0 and 1.
    host.clearCalls();
    host.dispatch(vst::effMainsChanged, 0, 0);
    EXPECT_EQ(host.countOf(vst::audioMasterWantMidi), 0);
    host.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(host.countOf(vst::audioMasterWantMidi), 1);
}

// Engine state and parameter values are checked side by side, so the two views must agree: cutoff
// 22000 reads back as 1.0, and damping off as 0.0. The tempo tests below build on the starting
// tempo of 140.
TEST_F(QuorTest, StartsInTheStateTheConstructionLeaves) {
    const SynthEngine& e = engine();
    EXPECT_TRUE(e.isFilterOn());
    EXPECT_EQ(e.getFilterPassType(), kPassLow);
    EXPECT_EQ(e.getFilterSlopeType(), 0);
    EXPECT_EQ(e.getCutoff(), 22000.0f);
    EXPECT_FALSE(e.isDelayDampingOn());
    EXPECT_EQ(e.getDelay().getTempo(), 140.0f);
    EXPECT_EQ(e.getFilter().getSampleRate(), 44100u);
    EXPECT_EQ(host.getParameter(kFilterCutoff), 1.0f);
    EXPECT_EQ(host.getParameter(kDelayFbDamp), 0.0f);
}

TEST_F(QuorTest, CloseAnswersOne) {
    EXPECT_EQ(host.close(), 1);
}

// ---- Sample rate ----

struct RateCase {
    float hostRate;
    std::uint32_t engineRate;
};

// Halves round up: 44100.5, which a float holds exactly, gives 44101, while 96000.49 stays at
// 96000. The rows run in order on one instance, so the 0.0 that follows 96000 shows that a
// nonsense rate puts 44100 in place of the earlier rate instead of leaving that rate standing.
TEST_F(QuorTest, RoundsTheSampleRateToWholeHertz) {
    const std::array<RateCase, 8> cases{{
        {44100.4f, 44100},
        {44100.5f, 44101},
        {48000.0f, 48000},
        {96000.49f, 96000},
        // Nonsense saturates to 0, which the engine takes as 44100.
        {0.0f, 44100},
        {-5.0f, 44100},
        {kNaN, 44100},
        {-kInf, 44100},
    }};
    for (const RateCase& c : cases) {
        host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, c.hostRate);
        EXPECT_EQ(engine().getFilter().getSampleRate(), c.engineRate) << c.hostRate;
    }
}

TEST_F(QuorTest, KeepsTheHostRateAsGiven) {
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.4f);
    // Only the engine gets the rounded number. The plug-in still reports the float it was given,
    // fraction included.
    EXPECT_EQ(host.plugin().getSampleRate(), 44100.4f);
}

TEST_F(QuorTest, RendersFiniteAudioAfterAbsurdSampleRates) {
    for (const float rate : {1e30f, kInf, 1.0f}) {
        // The rate changes while the plug-in is switched off, and switching on follows. The three
        // rates share one instance, so whatever one leaves behind is carried into the next.
        host.dispatch(vst::effMainsChanged, 0, 0);
        host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        host.dispatch(vst::effMainsChanged, 0, 1);
        host.setParameter(kDelayOn, 1.0f);
        noteOn();
        host.process(256);
        EXPECT_TRUE(allFinite()) << rate;
    }
}

// ---- Tempo hand-off ----

// The engine's tempo is reset behind the plug-in's back; whether the next
// block restores it shows whether the plug-in handed the host tempo over.
constexpr float kMarkerTempo = 100.0f;

// The host sends 140, the tempo the engine started with, while the engine now holds 100. The 100
// survives, so the plug-in must compare the host tempo with a value of its own and not with the
// engine's current tempo.
TEST_F(QuorTest, LeavesTheEngineAloneWhileTheHostTempoMatches) {
    engine().setTempo(kMarkerTempo);
    host.setTime(140.0, vst::kVstTempoValid);
    host.process(16);
    EXPECT_EQ(engineTempo(), kMarkerTempo);
}

// The first block sees 120 against the starting 140 and hands it over. The second sees 120 again,
// so the marker of 100 set in between stays.
TEST_F(QuorTest, HandsAChangedTempoOverOnce) {
    host.setTime(120.0, vst::kVstTempoValid | vst::kVstTransportPlaying);
    host.process(16);
    EXPECT_EQ(engineTempo(), 120.0f);
    engine().setTempo(kMarkerTempo);
    host.process(16);
    EXPECT_EQ(engineTempo(), kMarkerTempo);
}

// No float equals the double 123.456, so the tempo kept as a float differs from the host's in each
// block and is handed over again. With 120.0, which a float holds exactly, the marker would
// survive from the second block on.
TEST_F(QuorTest, HandsATempoNoFloatHoldsOverInEveryBlock) {
    host.setTime(123.456, vst::kVstTempoValid);
    for (int block = 0; block < 3; ++block) {
        engine().setTempo(kMarkerTempo);
        host.process(16);
        EXPECT_EQ(engineTempo(), static_cast<float>(123.456)) << block;
    }
}

// Two ways of having no tempo: a time structure that holds 90 but lacks the valid flag, and a host
// that answers the time request with null. Both leave the engine at 140, and the block is rendered
// all the same.
TEST_F(QuorTest, IgnoresTheTempoWithoutItsFlag) {
    host.setTime(90.0, vst::kVstTransportPlaying | vst::kVstPpqPosValid);
    host.process(16);
    EXPECT_EQ(engineTempo(), 140.0f);
    host.clearTime();
    host.process(16);
    EXPECT_EQ(engineTempo(), 140.0f);
    EXPECT_EQ(host.left.front(), 0.0f);
    EXPECT_GE(host.countOf(vst::audioMasterGetTime), 2);
    for (const HostCall& call : host.calls()) {
        if (call.opcode == vst::audioMasterGetTime) {
            // The request has to name the tempo flag, which tells the host what the plug-in wants
            // filled in.
            EXPECT_EQ(call.value, vst::kVstTempoValid);
        }
    }
}

// One held note runs through all the tempi, so a bad value that got stuck in the delay would show
// in later blocks too. The list ends with an ordinary 30 right after infinity.
TEST_F(QuorTest, SurvivesAbsurdHostTempi) {
    host.setParameter(kDelayOn, 1.0f);
    host.setParameter(kDelayMix, 1.0f);
    noteOn();
    for (const double tempo : {std::nan(""), 0.0, -120.0, 1e300, -1e300, 1e-300, 4000.0,
                               std::numeric_limits<double>::infinity(), 30.0}) {
        host.setTime(tempo, vst::kVstTempoValid);
        host.process(512);
        EXPECT_TRUE(allFinite()) << tempo;
    }
}

// ---- Events ----

TEST_F(QuorTest, PassesOnlyMidiEventsOn) {
    // A system-exclusive event whose bytes at the MIDI data position would
    // read as a note-off for the key that is playing.
    std::array<char, 4> dump{'\xF0', '\x7E', '\x00', '\xF7'};
    vst::VstMidiSysexEvent sysex{};
    sysex.type = vst::kVstSysExType;
    sysex.byteSize = sizeof(sysex);
    sysex.dumpBytes = static_cast<std::int32_t>(dump.size());
    sysex.sysexDump = dump.data();
    // Relies on little-endian order, where the lowest byte, 0x80, comes first in memory.
    sysex.resvd1 = 0x004580; // reads as 0x80 0x45 0x00: note-off, key 69
    vst::VstMidiEvent on = midiEvent(0x90, 69, 100);

    // The last entry is the telling one. Taken for MIDI, it would release the key that the middle
    // entry has just started, and the envelope would be in its Release stage.
    EXPECT_EQ(host.sendEvents({reinterpret_cast<vst::VstEvent*>(&sysex),
                               reinterpret_cast<vst::VstEvent*>(&on),
                               reinterpret_cast<vst::VstEvent*>(&sysex)}),
              1);
    EXPECT_TRUE(engine().getAmpEnvelope().isActive());
    EXPECT_NE(engine().getAmpEnvelope().getStage(), EnvelopeStage::Release);
}

TEST_F(QuorTest, SkipsMissingEntriesAndAnswersOneForAnyList) {
    vst::VstMidiEvent on = midiEvent(0x90, 60, 100);
    EXPECT_EQ(host.sendEvents({nullptr, reinterpret_cast<vst::VstEvent*>(&on), nullptr}), 1);
    EXPECT_TRUE(engine().getAmpEnvelope().isActive());

    EXPECT_EQ(host.dispatch(vst::effProcessEvents, 0, 0, nullptr), 1);
    vst::VstEvents negative{};
    // A negative count has to mean an empty list. Turned into an unsigned number it would become
    // huge, and the loop would run far past this small structure.
    negative.numEvents = -3;
    EXPECT_EQ(host.dispatch(vst::effProcessEvents, 0, 0, &negative), 1);
    vst::VstEvents empty{};
    EXPECT_EQ(host.dispatch(vst::effProcessEvents, 0, 0, &empty), 1);
}

TEST_F(QuorTest, ANoteTakesEffectAtTheFirstFrameOfTheNextBlock) {
    host.setParameter(kOsc1Waveform, 0.25f); // the square starts at -1, not 0
    host.process(8);
    EXPECT_EQ(host.left.front(), 0.0f);
    // Frame offset 100 lies beyond the 64 frames rendered next, yet the very first frame must
    // sound: the offset does not delay the note.
    noteOn(69, 100);
    host.process(64);
    EXPECT_NE(host.left.front(), 0.0f);
    EXPECT_NE(host.right.front(), 0.0f);
}

// ---- Rendering ----

TEST_F(QuorTest, ABlockHoldsTheEngineFramesInOrderOnBothOutputs) {
    // A second, untouched instance's engine is the reference: same settings
    // by construction, driven directly.
    TestHost reference;
    ASSERT_NE(reference.load(), nullptr);
    SynthEngine& expected = reference.plugin().getEngine();

    host.setParameter(kOsc1Pan, 0.0f); // oscillator 1 all on output 0
    host.setParameter(kOsc2Waveform, 0.5f);
    // The same two settings in the engine's own terms. It counts oscillators from 0, pan parameter
    // 0.0 corresponds to engine pan 1.0, and waveform parameter 0.5 to waveform number 2.
    expected.setOscillatorPan(0, 1.0f);
    expected.setOscillatorWaveform(1, 2);
    noteOn(57);
    expected.processMidi(0x90, 57, 100);

    host.process(64);
    // The samples are compared for exact equality, so the floating-point mode matters. The guard
    // lasts to the end of the test and covers each render() call in the loop.
    const DenormalGuard guard;
    for (std::size_t i = 0; i < 64; ++i) {
        const StereoFrame frame = expected.render();
        ASSERT_EQ(host.left[i], frame.left) << i;
        ASSERT_EQ(host.right[i], frame.right) << i;
    }
    // With equal channels, the loop above would also pass if the outputs were swapped.
    EXPECT_NE(host.left, host.right);
}

// process() fills both buffers with kUnwritten beforehand and no note has been played, so the
// zeros must come from the plug-in.
TEST_F(QuorTest, OverwritesWhatTheOutputsHeld) {
    host.process(64);
    for (std::size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(host.left[i], 0.0f) << i;
        ASSERT_EQ(host.right[i], 0.0f) << i;
    }
}

TEST_F(QuorTest, WritesNothingForAFrameCountOfZeroOrLess) {
    // The test brings its own buffers because host.process() would size its vectors to 0 for these
    // counts and leave nothing to inspect. The sounding note makes sure there would be something
    // to write.
    std::array<float, 8> left{};
    std::array<float, 8> right{};
    left.fill(TestHost::kUnwritten);
    right.fill(TestHost::kUnwritten);
    std::array<float*, 2> outputs{left.data(), right.data()};
    noteOn();
    for (const std::int32_t frames : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        host.effect()->processReplacing(host.effect(), nullptr, outputs.data(), frames);
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i], TestHost::kUnwritten);
        EXPECT_EQ(right[i], TestHost::kUnwritten);
    }
}

TEST_F(QuorTest, SkipsMissingOutputBuffers) {
    noteOn();
    std::array<float, 32> left{};
    std::array<float*, 2> onlyLeft{left.data(), nullptr};
    vst::AEffect* const effect = host.effect();
    // First the whole array of outputs is missing, then only the right channel. A missing right
    // buffer must not keep the left one from being filled.
    effect->processReplacing(effect, nullptr, nullptr, 32);
    effect->processReplacing(effect, nullptr, onlyLeft.data(), 32);
    EXPECT_NE(left[0], 0.0f);
}

TEST_F(QuorTest, TheOldAccumulatingCallDoesNothing) {
    noteOn();
    std::array<float, 16> left{};
    std::array<float, 16> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    host.effect()->process(host.effect(), nullptr, outputs.data(), 16);
    for (const float sample : left) {
        EXPECT_EQ(sample, 0.0f);
    }
}

// ---- Bad input through the descriptor ----

TEST_F(QuorTest, IgnoresIndicesOutsideTheTable) {
    // The values just outside either end, then the extremes of the type. The braces around
    // kNumParams make it an int, so that the list has a single element type.
    for (const std::int32_t index :
         {-1, int{kNumParams}, kNumParams + 1, std::numeric_limits<std::int32_t>::min(),
          std::numeric_limits<std::int32_t>::max()}) {
        host.setParameter(index, 0.7f);
        EXPECT_EQ(host.getParameter(index), 0.0f) << index;
        EXPECT_EQ(host.name(index), std::nullopt) << index;
        EXPECT_EQ(host.label(index), std::nullopt) << index;
        EXPECT_EQ(host.display(index), std::nullopt) << index;
        EXPECT_EQ(host.dispatch(vst::effCanBeAutomated, index), 0) << index;
    }
}

// Index 0 is a valid parameter, so the missing buffer is the only reason left for the answer 0.
TEST_F(QuorTest, TextOpcodesWithoutABufferDoNothing) {
    for (const std::int32_t opcode :
         {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay,
          vst::effGetVendorString, vst::effGetProductString, vst::effGetEffectName,
          vst::effCanDo}) {
        EXPECT_EQ(host.dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    }
}

TEST_F(QuorTest, NoValueOfAnyParameterMakesTheOutputNonFinite) {
    host.setTime(120.0, vst::kVstTempoValid);
    host.setParameter(kDelayOn, 1.0f);
    host.setParameter(kFilterEgOn, 1.0f);
    const std::array<float, 10> values{kNaN,  kInf,   -kInf,
                                       1e30f, -1e30f, 7.0f,
                                       -1.0f, 1.5f,   std::numeric_limits<float>::denorm_min(),
                                       0.5f};
    for (const float value : values) {
        // Four evenly spaced values select the four pass types. The sweep below leaves that
        // parameter out, so each odd value meets each type: 10 values times 4 types make 40 blocks
        // on one instance.
        for (const float passType : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}) {
            host.setParameter(kFilterPassType, passType);
            for (std::int32_t index = 0; index < kNumParams; ++index) {
                if (index != kFilterPassType) {
                    host.setParameter(index, value);
                }
            }
            noteOn();
            host.process(256);
            // Stops at the first failure, since a non-finite value held in the engine could spoil
            // the later blocks and hide which setting caused it.
            ASSERT_TRUE(allFinite()) << "value " << value << " pass type " << passType;
        }
    }
}

} // namespace
} // namespace quor::test
