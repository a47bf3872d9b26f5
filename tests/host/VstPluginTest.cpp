/*
 * Loads small test libraries through VstPlugin and checks the host from both ends: by its own
 * getters, and by asking the instrument what it received. Questions travel through
 * effVendorSpecific, so an answer proves that a call really crossed the interface. Audio buffers,
 * a recording listener and callbacks made from inside the plug-in cover the opposite direction.
 */
#include "host/VstPlugin.h"
#include "host/HostError.h"
#include "host/HostListener.h"
#include "host/VstEventList.h"
#include "tests/host/TestInstrument.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quor {
namespace {

using testing::TestInstrument;

// Writes each notification as one line of text in a single log, so a test can compare order and
// values together. std::to_string prints six decimals, which makes 0.5 read "0.500000".
class RecordingListener : public HostListener {
public:
    void parameterAutomated(int index, float value) override {
        log.push_back("automate " + std::to_string(index) + " " + std::to_string(value));
    }
    void editBegun(int index) override { log.push_back("begin " + std::to_string(index)); }
    void editEnded(int index) override { log.push_back("end " + std::to_string(index)); }

    std::vector<std::string> log;
};

// The question travels as the value argument; the instrument answers -1 to a number it does not
// know.
std::intptr_t ask(VstPlugin& plugin, TestInstrument::Question question) {
    return plugin.dispatch(vst::effVendorSpecific, TestInstrument::kAsk, question);
}

TEST(VstPluginTest, AnswersTheCallbackDuringTheEntryPoint) {
    // The instrument asks before the host has its descriptor; the answers
    // must come from the host being loaded, not zero.
    VstPlugin plugin(QUOR_TEST_INSTRUMENT);
    // The interface writes version 2.4 as 2400. The rate and block size are those the host reports
    // before any setter has been called.
    EXPECT_EQ(ask(plugin, TestInstrument::kVersionAtEntry), 2400);
    EXPECT_EQ(ask(plugin, TestInstrument::kSampleRateAtEntry), 44100);
    EXPECT_EQ(ask(plugin, TestInstrument::kBlockSizeAtEntry), 256);
    EXPECT_EQ(plugin.uniqueId(), vst::fourCharacters("QtIn"));
    EXPECT_TRUE(plugin.isInstrument());
    EXPECT_EQ(plugin.numOutputs(), TestInstrument::kNumOutputs);
    EXPECT_EQ(plugin.productString(), "Test Instrument");
    EXPECT_EQ(plugin.vendorString(), "Quor Tests");
}

TEST(VstPluginTest, FallsBackToTheOldEntryName) {
    // This library exports only main, so loading it at all shows that the second entry name was
    // tried.
    VstPlugin plugin(QUOR_TEST_INSTRUMENT_MAIN);
    EXPECT_EQ(ask(plugin, TestInstrument::kVersionAtEntry), 2400);
    EXPECT_EQ(plugin.numParameters(), TestInstrument::kNumParams);
}

TEST(VstPluginTest, RefusesWhatIsNoPlugin) {
    try {
        VstPlugin plugin(QUOR_NOT_A_PLUGIN);
        // Reached only if the constructor did not throw. FAIL also leaves the test, and the
        // handler below then checks that the message names both entry points.
        FAIL() << "loaded a library without an entry point";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("neither VSTPluginMain nor main"),
                  std::string::npos);
    }
    EXPECT_THROW(VstPlugin("/no/such/plugin.so"), HostError);
}

TEST(VstPluginTest, PassesSetupAndSwitchesProcessing) {
    VstPlugin plugin(QUOR_TEST_INSTRUMENT);
    plugin.setSampleRate(48000.0);
    plugin.setBlockSize(128);
    EXPECT_EQ(ask(plugin, TestInstrument::kSampleRateSet), 48000);
    EXPECT_EQ(ask(plugin, TestInstrument::kBlockSizeSet), 128);
    // Checked before resume, because the instrument sends its request only then; a true here would
    // not come from the plug-in.
    EXPECT_FALSE(plugin.wantsMidi());
    plugin.resume();
    EXPECT_EQ(ask(plugin, TestInstrument::kResumed), 1);
    EXPECT_TRUE(plugin.wantsMidi()) << "the instrument asks for MIDI when resumed";
    plugin.suspend();
    EXPECT_EQ(ask(plugin, TestInstrument::kResumed), 0);
}

TEST(VstPluginTest, ReadsLongParameterTextsAndFindsParameters) {
    VstPlugin plugin(QUOR_TEST_INSTRUMENT);
    // The name is far longer than the nominal eight characters, so it arrives whole only if the
    // host reads into a larger buffer.
    EXPECT_EQ(plugin.parameterName(1), "A Parameter Name Far Beyond Eight Characters");
    EXPECT_EQ(plugin.parameterLabel(0), "dB");
    plugin.setParameter(0, 0.75f);
    EXPECT_EQ(plugin.getParameter(0), 0.75f);
    EXPECT_EQ(plugin.parameterDisplay(0), "0.750");
    // Out of range: nothing reaches the plug-in.
    plugin.setParameter(3, 1.0f);
    plugin.setParameter(-1, 1.0f);
    EXPECT_EQ(plugin.getParameter(3), 0.0f);

    struct Case {
        const char* text;
        std::optional<int> index;
    };
    // Names match whole, ignoring case and surrounding spaces; a number counts as an index if it
    // lies in 0 to 2. Part of a name, or digits followed by something else, finds nothing.
    const Case cases[] = {
        {"Gain", 0},
        {"gAIN", 0},
        {"  mode ", 2},
        {"a parameter name far beyond eight characters", 1},
        {"2", 2},
        {"0", 0},
        {"3", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"Gai", std::nullopt},
        {"1x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plugin.findParameter(c.text), c.index) << "'" << c.text << "'";
    }
    EXPECT_EQ(
        plugin.parameterNames(),
        (std::vector<std::string>{"Gain", "A Parameter Name Far Beyond Eight Characters", "Mode"}));
}

TEST(VstPluginTest, ReportsEditsToTheListener) {
    // Declared before the plug-in and so destroyed after it, which keeps the pointer valid for the
    // plug-in's whole life.
    RecordingListener listener;
    VstPlugin plugin(QUOR_TEST_INSTRUMENT, &listener);
    // Makes the instrument act as if its user had moved parameter 2 to 0.5. The last check shows
    // that the instrument kept the value itself.
    plugin.dispatch(vst::effVendorSpecific, TestInstrument::kAutomate, 2, nullptr, 0.5f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 2", "automate 2 0.500000", "end 2"}));
    EXPECT_EQ(plugin.getParameter(2), 0.5f);
}

TEST(VstPluginTest, DeliversEventsAndTimeToTheBlock) {
    VstPlugin plugin(QUOR_TEST_INSTRUMENT);
    plugin.resume();
    VstEventList events(2);
    const std::array<std::uint8_t, 3> noteOn{0x90, 60, 127};
    events.addMidi(5, noteOn);
    // Events and transport must be handed over before the block: the instrument queues the note
    // now and asks for the time while it renders.
    plugin.processEvents(events);
    plugin.setTransport(1000.0, 133.0, 2.5);

    std::array<std::array<float, 16>, TestInstrument::kNumOutputs> buffers{};
    std::array<float*, TestInstrument::kNumOutputs> outputs{};
    // The interface takes an array of channel pointers, so each one is pointed at its own buffer
    // of 16 frames.
    for (std::size_t c = 0; c < outputs.size(); ++c) {
        outputs[c] = buffers[c].data();
    }
    plugin.processReplacing(nullptr, outputs.data(), 16);
    // Velocity 127 / 127 gives exactly 1, at the event's offset of 5; the frame before it must
    // stay silent.
    EXPECT_EQ(buffers[0][5], 1.0f);
    EXPECT_EQ(buffers[0][4], 0.0f);
    EXPECT_EQ(buffers[1][0], 133.0f);
    // Output 2 carries position plus frame: 1000 + 3.
    EXPECT_EQ(buffers[2][3], 1003.0f);
    EXPECT_EQ(plugin.timeInfo().flags & vst::kVstTempoValid, vst::kVstTempoValid);
    EXPECT_EQ(plugin.timeInfo().ppqPos, 2.5);
    EXPECT_EQ(ask(plugin, TestInstrument::kBlocksRendered), 1);
    // A block of no frames never reaches the plug-in.
    plugin.processReplacing(nullptr, outputs.data(), 0);
    EXPECT_EQ(ask(plugin, TestInstrument::kBlocksRendered), 1);
}

TEST(VstPluginTest, TwoPluginsKeepTheirOwnHosts) {
    VstPlugin first(QUOR_TEST_INSTRUMENT);
    // The second comes from another library file, and the two get different rates, so a state
    // shared between the hosts would show up as a wrong answer.
    VstPlugin second(QUOR_TEST_INSTRUMENT_MAIN);
    first.setSampleRate(22050.0);
    second.setSampleRate(96000.0);
    // The descriptor's user field must lead back to the VstPlugin that owns it, not to the one
    // loaded last.
    EXPECT_EQ(reinterpret_cast<VstPlugin*>(first.descriptor().user), &first);
    EXPECT_EQ(reinterpret_cast<VstPlugin*>(second.descriptor().user), &second);
    EXPECT_EQ(ask(first, TestInstrument::kSampleRateSet), 22050);
    EXPECT_EQ(ask(second, TestInstrument::kSampleRateSet), 96000);
    // Each plug-in's callback reaches its own host.
    EXPECT_EQ(ask(first, TestInstrument::kHostSampleRateNow), 22050);
    // This answer comes through the callback while both plug-ins are loaded, so it has to be
    // sorted out by descriptor.
    EXPECT_EQ(ask(second, TestInstrument::kHostSampleRateNow), 96000);
}

} // namespace
} // namespace quor
