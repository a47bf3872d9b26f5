// Settings as musicians write them for Quor: names, identifiers and indices,
// values in units, dependent settings landing after the filter mode, and the
// warnings and errors that tell what went wrong.

#include "host/SettingApplier.h"
#include "core/Instrument.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quor {
namespace {

struct Applied {
    ParameterIndex index;
    float value;
};

// Applies the settings to an instrument, as quor-render applies them to the
// plug-in, and keeps the order they arrived in.
struct Target {
    Instrument instrument;
    std::vector<Applied> applied;
    std::vector<std::string> warnings;

    void apply(const std::vector<std::pair<std::string, std::string>>& lines) {
        std::vector<ParameterSetting> settings;
        int line = 0;
        for (const auto& [name, value] : lines) {
            settings.push_back(SettingApplier::read(name, value, "line " + std::to_string(++line)));
        }
        warnings = SettingApplier::apply(settings, [this](ParameterIndex index, float value) {
            applied.push_back({index, value});
            instrument.setParameter(index, value);
        });
    }
    std::string shows(ParameterIndex index) const {
        return std::string(instrument.displayText(index).view());
    }
};

TEST(SettingApplier, ReadsValuesInTheirUnitsByAnyNameOfTheParameter) {
    struct Case {
        const char* name;
        const char* value;
        ParameterIndex index;
        const char* shows;
    };
    const std::vector<Case> cases{
        {"filter_cutoff", "800Hz", kFilterCutoff, "800"},
        {"Filter Cutoff", "1.2 kHz", kFilterCutoff, "1200"},
        {"osc1_wave", "Saw", kOsc1Waveform, "Saw"},
        {"main_amp", "-6dB", kMainAmp, "-6.00"},
        {"delay_time", "3/16", kDelayTime, "3/16"},
        {"delay_on", "on", kDelayOn, "on"},
        {"21", "off", kDelayOn, "off"},
        {"DELAY MIX", "0.5", kDelayMix, "100:100"},
    };
    for (const Case& c : cases) {
        Target target;
        target.apply({{c.name, c.value}});
        EXPECT_EQ(target.shows(c.index), c.shows) << c.name << "=" << c.value;
        EXPECT_TRUE(target.warnings.empty()) << c.name;
    }
}

TEST(SettingApplier, TheFilterModeLandsFirstSoDependentSettingsMeanWhatTheySay) {
    Target target;
    target.apply({{"Filter Resonance", "0.8"}, {"Filter Slope Type", "24 dB"}});
    ASSERT_EQ(target.applied.size(), 2u);
    EXPECT_EQ(target.applied[0].index, kFilterSlopeType);
    EXPECT_EQ(target.instrument.getParameter(kFilterResonance), 0.8f);
    EXPECT_TRUE(target.warnings.empty());

    // The notch's names and texts, whatever the order they come in.
    Target notch;
    notch.apply(
        {{"Ladder Size", "4-ladder"}, {"filter_width", "0.97 R"}, {"filter_pass", "Notch"}});
    EXPECT_EQ(notch.shows(kFilterSlopeType), "4-ladder");
    EXPECT_EQ(notch.shows(kFilterCentreWidth), "0.9700");
}

TEST(SettingApplier, WarnsOfRepeatedAndUnusedSettings) {
    Target target;
    target.apply({{"main_amp", "0.5"}, {"Filter Resonance", "0.3"}, {"Main Amp", "-3 dB"}});
    ASSERT_EQ(target.warnings.size(), 2u);
    EXPECT_NE(target.warnings[0].find("'Main Amp' is set twice (line 1, line 3)"),
              std::string::npos)
        << target.warnings[0];
    EXPECT_NE(target.warnings[1].find("'Filter Resonance' (line 2) is not used"), std::string::npos)
        << target.warnings[1];
    EXPECT_EQ(target.shows(kMainAmp), "-3.00");
}

TEST(SettingApplier, RefusesWhatItCannotReadAndAppliesNothing) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        std::string message;
    };
    const std::string pastTheLast = std::to_string(kNumParams);
    const std::vector<Case> cases{
        {{{"Cutoff", "0.5"}}, "valid names: Osc 1 Waveform, Osc 1 Pan,"},
        {{{"main_amp", "0.5"}, {"filter_width", "500 Hz"}}, "cannot read '500 Hz'"},
        {{{"main_amp", "0.5"}, {pastTheLast, "0.5"}}, "has no parameter '" + pastTheLast + "'"},
    };
    for (const Case& c : cases) {
        Target target;
        try {
            target.apply(c.lines);
            ADD_FAILURE() << "accepted " << c.lines.back().first;
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_TRUE(target.applied.empty());
    }
}

TEST(SettingApplier, ReadingALineChecksTheValueAtOnce) {
    struct Case {
        const char* name;
        const char* value;
        const char* message;
    };
    const std::vector<Case> cases{
        {"Filter Cutoff", "1.5", "expected a number from 0 to 1"},
        {"Filter Cutoff", "loud", "such as '22000'"},
        {"Filter Cutoff", "nan", "bad value 'nan'"},
        {"Osc 1 Waveform", "Sawtooth", "such as 'Sine'"},
        {"Some Other Plugin's Knob", "800 Hz", "expected a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        try {
            SettingApplier::read(c.name, c.value, "test");
            ADD_FAILURE() << "accepted " << c.name << "=" << c.value;
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    const ParameterSetting units = SettingApplier::read("filter_width", " 500 Hz ", "test");
    EXPECT_EQ(units.text, "500 Hz"); // read later, once the pass type is known
    EXPECT_FALSE(units.isNormalised());
}

} // namespace
} // namespace quor
