/*
 * Tests how a patch file's text becomes a preset: the header fields, the refusals, the parameter
 * values it stands for and the key made from its name. The text is held in strings, and the
 * expected values come from an InstrumentSession set up by hand.
 */
#include "bank/PresetFile.h"

#include "format/InstrumentSession.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

#include <string>

namespace quor {
namespace {

constexpr const char* kHeader = "# name: Test Tone\n"
                                "# category: Lead\n"
                                "# description: A saw\n";

TEST(PresetFileTest, ReadsTheHeaderAndTheSettingsBelowIt) {
    // The remark has a colon as a header field does, yet must be passed over without an error or a
    // setting.
    const PresetFile preset = PresetFile::parse(
        std::string(kHeader) + "# a remark: not a field\nOsc 1 Waveform = Saw\n", "test");
    EXPECT_EQ(preset.name, "Test Tone");
    EXPECT_EQ(preset.category, "Lead");
    EXPECT_EQ(preset.description, "A saw");
    ASSERT_EQ(preset.settings.size(), 1u);
    EXPECT_EQ(preset.settings[0].text, "Saw");
}

TEST(PresetFileTest, RefusesAHeaderMissingOrRepeated) {
    const struct {
        const char* text;
        const char* complaint;
    } cases[] = {
        {"# category: Lead\n# description: d\n", "no '# name: ...' line"},
        {"# name: n\n# description: d\n", "no '# category: ...' line"},
        {"# name: n\n# category: c\n", "no '# description: ...' line"},
        {"# name: n\n# name: m\n# category: c\n# description: d\n", "'name' is given twice"},
        {"# name: n\n# category: c\n# description: d\nOsc 1 Waveform = Lute\n",
         "cannot read 'Lute'"},
    };
    for (const auto& c : cases) {
        try {
            PresetFile::parse(c.text, "test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const HostError& error) {
            // Only part of the message is compared, leaving the text around it free to change.
            EXPECT_NE(std::string(error.what()).find(c.complaint), std::string::npos)
                << error.what();
        }
    }
}

// The values are those a host reads back once the settings are applied, the
// pass type first whatever its place in the file, the rest at their defaults.
TEST(PresetFileTest, ValuesAreWhatTheInstrumentHoldsAfterTheSettings) {
    // The text gives the width before the pass type, and the session below gets them the other way
    // round. The values must agree all the same.
    const PresetFile preset = PresetFile::parse(
        std::string(kHeader) + "Filter Centre Width = 0.97 R\nFilter Pass Type = Notch\n", "test");
    InstrumentSession session;
    session.setParameter(kFilterPassType, 1.0f);
    const auto radius = session.parse(kFilterCentreWidth, "0.97 R");
    ASSERT_TRUE(radius);
    session.setParameter(kFilterCentreWidth, *radius);
    const auto values = preset.values();
    // Compares every parameter exactly, so those the text leaves out must equal a new session's
    // values.
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        EXPECT_EQ(values[static_cast<std::size_t>(i)], session.value(index))
            << parameterTable[static_cast<std::size_t>(i)].symbol;
    }
}

TEST(PresetFileTest, KeyIsTheNameInLowerCaseJoinedByDashes) {
    const struct {
        const char* name;
        // In the last case the outer spaces and the '!' leave no dash, and the double space leaves
        // just one.
        const char* key;
    } cases[] = {{"Acid Bass", "acid-bass"}, {"Hi-Hat", "hi-hat"}, {" Two  Words! ", "two-words"}};
    for (const auto& c : cases) {
        PresetFile preset;
        preset.name = c.name;
        EXPECT_EQ(preset.key(), c.key);
    }
}

} // namespace
} // namespace quor
