// The component's state: saved and restored it plays the same bits, the
// controller follows it through setComponentState, and a damaged stream is
// refused by both with their settings kept.

#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace quor::vst3test {
namespace {

// Indexes parameterTable by the enum's value, so the table's rows must stand in the enum's order.
// The ID comes from the row and need not equal the index.
ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

// The controller's values at the precision the component's state keeps
// them; the controller itself reports each as the host sent it.
std::vector<float> controllerValues(const Vst3TestHost& host) {
    std::vector<float> values;
    for (const Parameter& row : parameterTable) {
        values.push_back(static_cast<float>(host.value(row.id)));
    }
    return values;
}

// Settings a user made, on both sides as a host sends them.
void setSome(Vst3TestHost& host) {
    // Values such as 2.0 / 7.0 and 0.123 have no exact binary form, so a saved state that dropped
    // digits would show up in the exact comparisons.
    const std::pair<ParameterIndex, double> settings[] = {
        {kFilterPassType, 1.0},  {kFilterCentreWidth, 0.35},
        {kOsc2Waveform, 1.0},    {kOscAttack, 0.123},
        {kDelayOn, 1.0},         {kDelayFbDamp, 0.6},
        {kMainAmp, 0.77},        {kFilterCutoff, 0.41},
        {kDelayTime, 2.0 / 7.0},
    };
    // Each setting goes two ways: as a point at offset 0 for the processor, and directly into the
    // controller. Nothing in the test host forwards one to the other, so leaving out either call
    // would make the two sides disagree.
    ParameterChanges changes;
    for (const auto& [index, value] : settings) {
        changes.add(idOf(index), 0, value);
        host.controller()->setParamNormalized(idOf(index), value);
    }
    // The changes reach the processor only with a block, so the host must have been started. This
    // also moves the engine on by 32 frames, which a test comparing sound has to allow for.
    host.process(32, nullptr, &changes);
}

// Renders 40 blocks of 509 frames with four notes, 20360 frames per channel. The copies take 509
// samples whatever process did, so the host's block limit must not be below that. The engine keeps
// running between calls, so two results are comparable only from hosts that processed the same
// amount before.
std::vector<float> play(Vst3TestHost& host) {
    std::vector<float> out;
    for (int b = 0; b < 40; ++b) {
        EventList events;
        // Blocks 0, 10, 20 and 30 start pitches 45, 46, 47 and 48, at sample 17 and so inside the
        // block, not at its edge.
        if (b % 10 == 0) {
            events.noteOn(17, static_cast<int16>(45 + b / 10), 0.8f);
        }
        // Uses the same b / 10 as the note on, so the pitches match: block 16 releases 46, started
        // in block 10.
        if (b % 10 == 6) {
            events.noteOff(100, static_cast<int16>(45 + b / 10));
        }
        host.process(509, &events);
        // The next process call reuses these buffers, so they are copied after every block, left
        // first and then right.
        out.insert(out.end(), host.left.begin(), host.left.begin() + 509);
        out.insert(out.end(), host.right.begin(), host.right.begin() + 509);
    }
    return out;
}

TEST(Vst3State, RestoredStatePlaysTheSameBitsAndTheControllerFollows) {
    Vst3TestHost source;
    ASSERT_TRUE(source.ok()) << source.error();
    ASSERT_EQ(source.start(44100.0), kResultOk);
    setSome(source);
    const std::vector<std::uint8_t> saved = source.saveState();
    ASSERT_FALSE(saved.empty());

    Vst3TestHost target;
    ASSERT_TRUE(target.ok()) << target.error();
    ASSERT_EQ(target.start(44100.0), kResultOk);
    // The target has sounding history before the restore. Since its saved state must still equal
    // the source's, what was played may not leak into the state.
    play(target);
    // A host that reads in small pieces.
    MemoryStream stream(saved);
    // Each read gives at most 7 bytes, so setState has to go on reading until nothing comes.
    // Taking the first short read for the end would cut the state off.
    stream.chunk = 7;
    ASSERT_EQ(target.component()->setState(&stream), kResultOk);
    // The first stream has been read to its end, so the controller needs one of its own.
    MemoryStream again(saved);
    again.chunk = 3;
    ASSERT_EQ(target.controller()->setComponentState(&again), kResultOk);

    EXPECT_EQ(target.saveState(), saved);
    EXPECT_EQ(controllerValues(target), controllerValues(source));
    // title takes a position in the controller's list, not a ParamID, so this relies on the
    // controller listing its parameters in the enum's order.
    EXPECT_EQ(target.title(kFilterSlopeType), "Ladder Size");

    // Fresh instances from each state play the same bits, and other than
    // one without it.
    Vst3TestHost fresh;
    ASSERT_EQ(fresh.loadState(saved), kResultOk);
    ASSERT_EQ(fresh.start(44100.0), kResultOk);
    const std::vector<float> restored = play(fresh);
    Vst3TestHost fresh2;
    ASSERT_EQ(fresh2.loadState(target.saveState()), kResultOk);
    ASSERT_EQ(fresh2.start(44100.0), kResultOk);
    // Compared inside EXPECT_TRUE, so a failure reports a plain false and no samples.
    EXPECT_TRUE(play(fresh2) == restored);
    Vst3TestHost plain;
    ASSERT_EQ(plain.start(44100.0), kResultOk);
    // Guards the check above: if the settings had no effect on the sound, or all output were
    // silent, the restored instances would match for the wrong reason.
    EXPECT_FALSE(play(plain) == restored);
}

// The same settings reached by automation and by a restored state sound the
// same, whether the host restores before setting up processing (as when it
// opens a session) or while running, and after a change of rate.
struct RestoreCase {
    const char* name;
    bool beforeSetup;
    double firstRate; // the rate a first setup used, before the session's
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RestoreCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

const RestoreCase kRestoreCases[] = {
    {"WhileRunning", false, 0.0},
    {"BeforeSetup", true, 0.0},
    {"BeforeSetupAfterAnotherRate", true, 96000.0},
    {"WhileRunningAfterAnotherRate", false, 22050.0},
};

class Vst3Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Vst3Restore, SoundsAsTheAutomatedInstance) {
    const RestoreCase& c = GetParam();
    Vst3TestHost automated;
    ASSERT_TRUE(automated.ok()) << automated.error();
    ASSERT_EQ(automated.start(48000.0), kResultOk);
    setSome(automated);

    Vst3TestHost restored;
    ASSERT_TRUE(restored.ok()) << restored.error();
    // A rate of 0.0 means there was no earlier setup. Otherwise the instance runs once at that
    // rate and is stopped, because processing may only be set up again while the component is
    // inactive.
    if (c.firstRate > 0.0) {
        ASSERT_EQ(restored.start(c.firstRate), kResultOk);
        restored.stop();
    }
    if (c.beforeSetup) {
        ASSERT_EQ(restored.loadState(automated.saveState()), kResultOk);
    }
    ASSERT_EQ(restored.start(48000.0), kResultOk);
    if (!c.beforeSetup) {
        ASSERT_EQ(restored.loadState(automated.saveState()), kResultOk);
    }
    restored.process(32); // the block the other spent on its settings
    // Both have now processed 32 frames at 48000, so their notes fall on the same engine time.
    EXPECT_TRUE(play(restored) == play(automated));
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Restore, Vst3Restore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. The state comes by
    // value and each may edit its copy.
    std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

const DamageCase kDamageCases[] = {
    {"ByteFlipped",
     [](std::vector<std::uint8_t> b) {
         // Flips a single bit and keeps the length, so only a check of the content can notice it.
         b[b.size() / 2] ^= 0x04;
         return b;
     }},
    {"LastByteFlipped",
     [](std::vector<std::uint8_t> b) {
         b.back() ^= 0x01;
         return b;
     }},
    {"Truncated",
     [](std::vector<std::uint8_t> b) {
         b.resize(b.size() / 2);
         return b;
     }},
    {"OneByteShort",
     [](std::vector<std::uint8_t> b) {
         b.pop_back();
         return b;
     }},
    {"Empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
    {"OverLong",
     [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(70 * 1024, 'x'); }},
    {"ValidThenHuge",
     [](std::vector<std::uint8_t> b) {
         // The intact state comes first, followed by 204800 newlines. A reader that stopped at the
         // end of the valid part would accept it.
         b.resize(b.size() + 200 * 1024, '\n');
         return b;
     }},
    {"Binary",
     [](std::vector<std::uint8_t> b) {
         for (std::size_t i = 0; i < b.size(); ++i) {
             // Keeps the length but replaces the content with 0, 37, 74 and so on, wrapping at
             // 256: index 7 gives 259, stored as 3.
             b[i] = static_cast<std::uint8_t>(i * 37);
         }
         return b;
     }},
};

class Vst3DamagedState : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Vst3DamagedState, RefusedByBothWithTheirSettingsKept) {
    Vst3TestHost source;
    ASSERT_TRUE(source.ok()) << source.error();
    ASSERT_EQ(source.start(), kResultOk);
    setSome(source);
    const std::vector<std::uint8_t> damaged = GetParam().damage(source.saveState());

    Vst3TestHost target;
    ASSERT_TRUE(target.ok()) << target.error();
    ParameterChanges changes;
    changes.add(idOf(kOsc1Amp), 0, 0.25);
    target.controller()->setParamNormalized(idOf(kOsc1Amp), 0.25);
    ASSERT_EQ(target.start(), kResultOk);
    target.process(8, nullptr, &changes);
    const std::vector<std::uint8_t> stateBefore = target.saveState();
    const std::vector<float> valuesBefore = controllerValues(target);

    MemoryStream toComponent(damaged);
    EXPECT_NE(target.component()->setState(&toComponent), kResultOk);
    MemoryStream toController(damaged);
    EXPECT_NE(target.controller()->setComponentState(&toController), kResultOk);
    EXPECT_EQ(target.saveState(), stateBefore);
    EXPECT_EQ(controllerValues(target), valuesBefore);
}

INSTANTIATE_TEST_SUITE_P(Damage, Vst3DamagedState, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vst3State, FailingAndMissingStreams) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    // The host is never started here, so saving and loading must work without a processing setup.
    const std::vector<std::uint8_t> before = host.saveState();
    MemoryStream failing(before);
    // One stream serves all three calls, as a failing stream returns before it moves its position
    // or touches its bytes.
    failing.failing = true;
    EXPECT_NE(host.component()->setState(&failing), kResultOk);
    EXPECT_NE(host.controller()->setComponentState(&failing), kResultOk);
    EXPECT_NE(host.component()->getState(&failing), kResultOk);
    EXPECT_NE(host.component()->setState(nullptr), kResultOk);
    EXPECT_NE(host.component()->getState(nullptr), kResultOk);
    EXPECT_NE(host.controller()->setComponentState(nullptr), kResultOk);
    EXPECT_EQ(host.saveState(), before);
    // The controller's own state is empty and harmless both ways.
    MemoryStream own;
    EXPECT_EQ(host.controller()->getState(&own), kResultOk);
    // Writing leaves the position at the end, so the stream is rewound before it is read back.
    own.position = 0;
    EXPECT_EQ(host.controller()->setState(&own), kResultOk);
    // A stream that takes a few bytes per write still gets the whole state.
    MemoryStream slow;
    // getState must advance by the count each write reports. Assuming that a whole buffer was
    // taken would leave gaps in the state.
    slow.chunk = 5;
    ASSERT_EQ(host.component()->getState(&slow), kResultOk);
    EXPECT_EQ(slow.bytes, before);
}

// A host that saves between two process calls, as a randomised validator
// does: values set on the controller since the last block have not reached
// the component, and a list's value may lie between entries. Saving both
// states and restoring them (component, then controller) brings back every
// value as the host read it before, for any order of the host's checks.
TEST(Vst3State, AHostSavingBetweenBlocksGetsBackWhatItRead) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(44100.0), kResultOk);
    const auto idOf = [](std::size_t i) { return parameterTable[i].id; };
    // Earlier checks: values set with no block since, one between entries.
    host.controller()->setParamNormalized(idOf(kOsc1Waveform), 0.147555);
    host.controller()->setParamNormalized(idOf(kFilterCutoff), 0.8125);
    host.controller()->setParamNormalized(idOf(kFilterResonance), 0.9); // unused at 6 dB

    const std::vector<std::uint8_t> component = host.saveState();
    MemoryStream controllerOut;
    ASSERT_EQ(host.controller()->getState(&controllerOut), kResultOk);
    const std::vector<std::uint8_t> controller = controllerOut.bytes;

    std::uint32_t seed = 0x686f4f1u;
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        SCOPED_TRACE(parameterTable[i].symbol);
        const double read = host.value(idOf(i));
        seed = seed * 1664525u + 1013904223u;
        host.controller()->setParamNormalized(idOf(i), static_cast<double>(seed >> 8) / 16777216.0);
        MemoryStream componentIn(component);
        ASSERT_EQ(host.component()->setState(&componentIn), kResultOk);
        MemoryStream componentCopy(component);
        ASSERT_EQ(host.controller()->setComponentState(&componentCopy), kResultOk);
        MemoryStream controllerIn(controller);
        ASSERT_EQ(host.controller()->setState(&controllerIn), kResultOk);
        EXPECT_EQ(host.value(idOf(i)), read);
    }
    EXPECT_EQ(host.value(idOf(kOsc1Waveform)), 0.147555);
    EXPECT_EQ(host.value(idOf(kFilterResonance)), 0.9);
}

// A controller state that is not one is ignored: the values stay.
TEST(Vst3State, AForeignControllerStateChangesNothing) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    host.controller()->setParamNormalized(parameterTable[kMainAmp].id, 0.3);
    for (const std::string& text : {std::string("quor-state 1\n"), std::string("junk"),
                                    std::string("quor-controller 1\nmain_amp=7\nmain_amp=nan\n")}) {
        MemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
        host.controller()->setState(&in);
        EXPECT_EQ(host.value(parameterTable[kMainAmp].id), 0.3) << text;
    }
}

} // namespace
} // namespace quor::vst3test
