// The parameters through clap.params: ids, ranges and flags, values as the
// VST 2 build's normalised values, texts from the core and their parse, the
// rescans a filter-mode change asks for, and flush.

#include "core/EntryNames.h"
#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace quor::claptest {
namespace {

const Parameter& row(std::int32_t index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

bool isList(std::int32_t index) {
    return row(index).kind == ParameterKind::list;
}

double lastEntry(std::int32_t index) {
    return static_cast<double>(row(index).entries.size() - 1);
}

// The CLAP values a test visits for a parameter.
std::vector<double> sampleValues(std::int32_t index) {
    if (isList(index)) {
        std::vector<double> entries;
        for (double k = 0; k <= lastEntry(index); k += 1) {
            entries.push_back(k);
        }
        return entries;
    }
    if (row(index).kind == ParameterKind::toggle) {
        return {0.0, 1.0};
    }
    return {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};
}

float normalisedOf(std::int32_t index, double clapValue) {
    if (isList(index)) {
        return static_cast<float>(clapValue) / static_cast<float>(lastEntry(index));
    }
    return static_cast<float>(clapValue);
}

class ClapParams : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.params, nullptr);
        ASSERT_TRUE(host.activate());
    }
    void set(std::int32_t index, double value) {
        EventList events;
        events.param(0, row(index).id, value);
        host.flush(events);
    }
    ClapTestHost host;
};

TEST_F(ClapParams, InfoFollowsTheTable) {
    const clap_plugin* p = &host.plugin();
    ASSERT_EQ(host.params->count(p), static_cast<std::uint32_t>(kNumParams));
    Instrument reference;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        SCOPED_TRACE(row(i).symbol);
        clap_param_info info{};
        ASSERT_TRUE(host.params->get_info(p, static_cast<std::uint32_t>(i), &info));
        EXPECT_EQ(info.id, row(i).id);
        EXPECT_EQ(std::string(info.name), std::string(reference.name(i)));
        EXPECT_STREQ(info.module, "");
        EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ(info.flags & CLAP_PARAM_IS_HIDDEN, 0u);
        EXPECT_EQ(info.flags & CLAP_PARAM_IS_READONLY, 0u);
        const bool stepped = row(i).kind != ParameterKind::continuous;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, stepped);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, isList(i) ? lastEntry(i) : 1.0);
        if (isList(i)) {
            EXPECT_EQ(info.default_value,
                      std::round(static_cast<double>(row(i).defaultValue) * lastEntry(i)));
            EXPECT_EQ(normalisedOf(i, info.default_value), row(i).defaultValue);
        } else {
            EXPECT_EQ(info.default_value, static_cast<double>(row(i).defaultValue));
        }
        // The value at start is the core's.
        const double expected = isList(i) ? std::round(reference.getParameter(i) * lastEntry(i))
                                          : static_cast<double>(reference.getParameter(i));
        EXPECT_EQ(host.value(row(i).id), expected);
    }
    clap_param_info info{};
    EXPECT_FALSE(host.params->get_info(p, kNumParams, &info));
    EXPECT_FALSE(host.params->get_info(p, 0xFFFFFFFFu, &info));
    EXPECT_FALSE(host.params->get_info(p, 0, nullptr));
}

// Every setting plays and reads back as the VST 2 build's host would have
// it, except that a resonance or width set while the filter's mode leaves it
// unused is held and read back as set.
TEST_F(ClapParams, ValuesReachTheCoreAsTheVst2MappingAndReadBack) {
    Instrument reference;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        SCOPED_TRACE(row(i).symbol);
        for (const double v : sampleValues(i)) {
            set(i, v);
            reference.setParameter(i, normalisedOf(i, v));
            if (row(i).usedInSomeModes) {
                EXPECT_EQ(static_cast<float>(host.value(row(i).id)), static_cast<float>(v))
                    << "value " << v;
            }
            for (std::int32_t j = 0; j < kNumParams; ++j) {
                if (row(j).usedInSomeModes) {
                    continue;
                }
                const float readBack = reference.getParameter(j);
                const double expected =
                    isList(j) ? std::round(readBack * lastEntry(j)) : static_cast<double>(readBack);
                EXPECT_EQ(host.value(row(j).id), expected)
                    << "value " << v << ", read " << row(j).symbol;
            }
        }
    }
}

// A value set while the filter's mode leaves it unused is held: read back,
// saved, played once a mode uses it; and the "-" an unused parameter shows
// parses back to that held value.
TEST_F(ClapParams, UnusedValuesAreHeldAndTheirDashParsesBack) {
    const clap_id resonance = row(kFilterResonance).id;
    const clap_id width = row(kFilterCentreWidth).id;
    set(kFilterResonance, 0.9); // 6 dB low-pass: no resonance
    set(kFilterCentreWidth, 0.25);
    EXPECT_EQ(static_cast<float>(host.value(resonance)), 0.9f);
    EXPECT_EQ(static_cast<float>(host.value(width)), 0.25f);
    for (const clap_id id : {resonance, width}) {
        const std::string shown = host.text(id, host.value(id));
        EXPECT_EQ(shown, "-");
        double parsed = -1.0;
        ASSERT_TRUE(host.params->text_to_value(&host.plugin(), id, shown.c_str(), &parsed));
        EXPECT_EQ(parsed, host.value(id));
    }
    // Saved and restored, then played where a mode uses them.
    const std::vector<std::uint8_t> saved = host.save();
    ClapTestHost other;
    ASSERT_TRUE(other.activate());
    ASSERT_TRUE(other.load(saved));
    EXPECT_EQ(static_cast<float>(other.value(resonance)), 0.9f);
    EXPECT_EQ(static_cast<float>(other.value(width)), 0.25f);
    EventList events;
    events.param(0, row(kFilterSlopeType).id, 1.0); // 12 dB: resonance in use
    other.flush(events);
    EXPECT_EQ(static_cast<float>(other.value(resonance)), 0.9f);
    EXPECT_NE(other.text(resonance, other.value(resonance)), "-");
    events.clear();
    events.param(0, row(kFilterPassType).id, 2.0); // Band: width in use
    other.flush(events);
    EXPECT_EQ(static_cast<float>(other.value(width)), 0.25f);
}

// In every filter mode, for every parameter, the text of each value is the
// core's display text (and unit, for a continuous one), and it parses back.
TEST_F(ClapParams, TextsAreTheCoresAndParseBack) {
    for (double pass = 0.0; pass <= 3.0; pass += 1.0) {
        set(kFilterPassType, pass);
        SCOPED_TRACE(pass);
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            SCOPED_TRACE(row(i).symbol);
            for (const double v : sampleValues(i)) {
                Instrument reference;
                reference.setParameter(kFilterPassType, normalisedOf(kFilterPassType, pass));
                reference.setParameter(i, normalisedOf(i, v));
                std::string expected(reference.displayText(i).view());
                if (row(i).kind == ParameterKind::continuous && !reference.label(i).empty() &&
                    expected != "-") {
                    expected += " ";
                    expected += reference.label(i);
                }
                const std::string text = host.text(row(i).id, v);
                EXPECT_EQ(text, expected) << "value " << v;
                if (text == "-") {
                    continue; // a parameter the mode leaves unused
                }
                // And back: a list's entry exactly, any value to the same text.
                double parsed = -1.0;
                ASSERT_TRUE(
                    host.params->text_to_value(&host.plugin(), row(i).id, text.c_str(), &parsed))
                    << text;
                if (row(i).kind != ParameterKind::continuous) {
                    EXPECT_EQ(parsed, v) << text;
                }
                // The parsed value shows the same quantity (a band's edges,
                // derived from its width, may land a hertz apart).
                const std::string again = host.text(row(i).id, parsed);
                EXPECT_EQ(again.substr(0, again.find(' ')), text.substr(0, text.find(' ')));
            }
        }
    }
    // value_to_text leaves the settings alone.
    EXPECT_EQ(host.value(row(kFilterCutoff).id), 1.0);
    EXPECT_EQ(host.value(row(kFilterPassType).id), 3.0);
}

TEST_F(ClapParams, UnknownIdsAndBadArgumentsAreRefused) {
    const clap_plugin* p = &host.plugin();
    double value = 0.5;
    char buffer[64];
    EXPECT_FALSE(host.params->get_value(p, 9999, &value));
    EXPECT_FALSE(host.params->get_value(p, row(0).id, nullptr));
    EXPECT_FALSE(host.params->value_to_text(p, 9999, 0.5, buffer, sizeof buffer));
    EXPECT_FALSE(host.params->value_to_text(p, row(0).id, 0.5, nullptr, 64));
    EXPECT_FALSE(host.params->value_to_text(p, row(0).id, 0.5, buffer, 0));
    EXPECT_FALSE(host.params->text_to_value(p, 9999, "1", &value));
    EXPECT_FALSE(host.params->text_to_value(p, row(0).id, nullptr, &value));
    EXPECT_FALSE(host.params->text_to_value(p, row(kFilterCutoff).id, "loud", &value));
    EXPECT_FALSE(host.params->text_to_value(p, row(kOsc1Waveform).id, "Trumpet", &value));
    // A short buffer takes as much of the text as fits.
    char shortBuffer[4];
    ASSERT_TRUE(host.params->value_to_text(p, row(kOsc1Waveform).id, 2.0, shortBuffer, 4));
    EXPECT_STREQ(shortBuffer, "Tri");
}

TEST_F(ClapParams, NotchRenamesParametersAndAsksForRescans) {
    const clap_id pass = row(kFilterPassType).id;
    EXPECT_EQ(host.name(kFilterSlopeType), "Filter Slope Type");
    // On the main thread, inactive: flush is main-thread work, rescans at once.
    host.deactivate();
    set(kFilterPassType, 3.0);
    EXPECT_EQ(host.name(kFilterSlopeType), "Ladder Size");
    ASSERT_FALSE(host.rescans.empty());
    EXPECT_NE(host.rescans.back() & CLAP_PARAM_RESCAN_INFO, 0u);
    EXPECT_NE(host.rescans.back() & CLAP_PARAM_RESCAN_TEXT, 0u);
    EXPECT_EQ(host.callbackRequests, 0);

    // On the audio thread: asked for through request_callback, rescanned there.
    ASSERT_TRUE(host.activate());
    ASSERT_TRUE(host.startProcessing());
    host.rescans.clear();
    EventList events;
    events.param(10, pass, 2.0); // Band
    host.process(64, events);
    EXPECT_TRUE(host.rescans.empty());
    EXPECT_EQ(host.callbackRequests, 1);
    host.runCallbacks();
    ASSERT_EQ(host.rescans.size(), 1u);
    EXPECT_EQ(host.rescans[0],
              CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_VALUES);
    EXPECT_EQ(host.name(kFilterSlopeType), "Filter Slope Type");

    // Low to High keeps the names, but texts change; the same value again asks nothing.
    host.rescans.clear();
    events.clear();
    events.param(0, pass, 1.0);
    host.process(64, events);
    host.runCallbacks();
    ASSERT_EQ(host.rescans.size(), 1u);
    EXPECT_EQ(host.rescans[0], CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_VALUES);
    host.process(64, events);
    host.runCallbacks();
    EXPECT_EQ(host.rescans.size(), 1u);
    // Other parameters ask for nothing.
    events.clear();
    events.param(0, row(kFilterCutoff).id, 0.3);
    host.process(64, events);
    host.runCallbacks();
    EXPECT_EQ(host.rescans.size(), 1u);
}

TEST(ClapParamsThreads, ThreadCheckDecidesWhereTheRescanRuns) {
    ClapTestHost host(ClapTestHost::Options{true, true});
    ASSERT_TRUE(host.activate());
    ASSERT_TRUE(host.startProcessing());
    EventList events;
    events.param(0, row(kFilterPassType).id, 3.0);
    // The host says this is its main thread: the plug-in may rescan at once.
    host.process(64, events);
    EXPECT_EQ(host.callbackRequests, 0);
    ASSERT_EQ(host.rescans.size(), 1u);
    // From another thread it goes through on_main_thread.
    events.clear();
    events.param(0, row(kFilterPassType).id, 0.0);
    std::thread audio([&] { host.process(64, events); });
    audio.join();
    EXPECT_EQ(host.rescans.size(), 1u);
    EXPECT_EQ(host.callbackRequests, 1);
    host.runCallbacks();
    EXPECT_EQ(host.rescans.size(), 2u);
    // State is main-thread work: refused elsewhere.
    std::vector<std::uint8_t> saved;
    bool refused = false;
    std::thread other([&] {
        clap_ostream stream{&saved, [](const clap_ostream*, const void*, std::uint64_t size) {
                                return static_cast<std::int64_t>(size);
                            }};
        refused = !host.state->save(&host.plugin(), &stream);
    });
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(host.save().empty());
    // So is the editor.
    bool created = true;
    std::thread gui(
        [&] { created = host.gui->create(&host.plugin(), CLAP_WINDOW_API_X11, false); });
    gui.join();
    EXPECT_FALSE(created);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.gui->create(&host.plugin(), CLAP_WINDOW_API_X11, false));
    host.gui->destroy(&host.plugin());
}

TEST_F(ClapParams, FlushAppliesValuesWhileNotProcessing) {
    EventList events;
    events.param(0, row(kOsc1Amp).id, 0.125);
    events.param(0, row(kDelayTime).id, 5.0);
    events.noteOn(0, 60); // means nothing outside a block
    host.flush(events);
    EXPECT_EQ(host.value(row(kOsc1Amp).id), 0.125);
    EXPECT_EQ(host.value(row(kDelayTime).id), 5.0);
    // Null lists are allowed.
    host.params->flush(&host.plugin(), nullptr, nullptr);
}

TEST_F(ClapParams, SteppedValuesBetweenEntriesRoundAndOutOfRangeClamps) {
    set(kOsc1Waveform, 2.4);
    EXPECT_EQ(host.value(row(kOsc1Waveform).id), 2.0);
    set(kOsc1Waveform, 2.6);
    EXPECT_EQ(host.value(row(kOsc1Waveform).id), 3.0);
    set(kOsc1Waveform, 99.0);
    EXPECT_EQ(host.value(row(kOsc1Waveform).id), 4.0);
    set(kOsc1Waveform, -3.0);
    EXPECT_EQ(host.value(row(kOsc1Waveform).id), 0.0);
    set(kOsc1Amp, 7.0);
    EXPECT_EQ(host.value(row(kOsc1Amp).id), 1.0);
}

} // namespace
} // namespace quor::claptest
