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

// Feeds name-and-value pairs to SettingApplier and checks what arrives at a real Instrument.
// SettingApplier::read turns one pair into a ParameterSetting or throws HostError;
// SettingApplier::apply then hands an index and a normalised value to a callback and returns its
// warnings. Target joins the two steps, so most tests judge a setting by the text the instrument
// displays afterwards. The tests for errors and quoting call read alone, and the last one uses
// valueAfter, which works out a single value in the mode that earlier settings choose.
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

    // Reads the whole list before applying any of it, so an exception from read leaves applied
    // empty and the instrument untouched.
    void apply(const std::vector<std::pair<std::string, std::string>>& lines) {
        std::vector<ParameterSetting> settings;
        int line = 0;
        for (const auto& [name, value] : lines) {
            settings.push_back(SettingApplier::read(name, value, "line " + std::to_string(++line)));
        }
        warnings = SettingApplier::apply(settings, [this](ParameterIndex index, float value) {
            // Recorded in call order, because some tests check which setting landed first and not
            // just the final state.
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
    // Spelling, case and the space before a unit may vary, and "21" is an index given as text.
    // "1500" has no unit but lies above 1, so it is read as the display's milliseconds and brings
    // no warning, unlike a bare number from 0 to 1.
    const std::vector<Case> cases{
        {"filter_cutoff", "800Hz", kFilterCutoff, "800"},
        {"Filter Cutoff", "1.2 kHz", kFilterCutoff, "1200"},
        {"osc1_wave", "Saw", kOsc1Waveform, "Saw"},
        {"main_amp", "-6dB", kMainAmp, "-6.00"},
        {"delay_time", "3/16", kDelayTime, "3/16"},
        {"delay_on", "on", kDelayOn, "on"},
        {"21", "off", kDelayOn, "off"},
        {"DELAY MIX", "norm:0.5", kDelayMix, "100:100"},
        {"Delay Time", "1 Bars", kDelayTime, "1"},
        {"Osc Attack", "1500", kOscAttack, "1500"},
    };
    for (const Case& c : cases) {
        // A new Target for each case, so that neither a filter mode nor a warning carries over
        // from the one before.
        Target target;
        target.apply({{c.name, c.value}});
        EXPECT_EQ(target.shows(c.index), c.shows) << c.name << "=" << c.value;
        EXPECT_TRUE(target.warnings.empty()) << c.name;
    }
}

TEST(SettingApplier, TheFilterModeLandsFirstSoDependentSettingsMeanWhatTheySay) {
    Target target;
    target.apply({{"Filter Resonance", "norm:0.8"}, {"Filter Slope Type", "24 dB"}});
    // ASSERT stops the test here if nothing arrived; reading applied[0] from an empty vector would
    // be undefined behaviour.
    ASSERT_EQ(target.applied.size(), 2u);
    EXPECT_EQ(target.applied[0].index, kFilterSlopeType);
    EXPECT_EQ(target.instrument.getParameter(kFilterResonance), 0.8f);
    EXPECT_TRUE(target.warnings.empty());

    // The notch's names and texts, whatever the order they come in.
    Target notch;
    // A width in R is readable here only because "Notch", listed last, is taken into account
    // before the width's text is read.
    notch.apply(
        {{"Ladder Size", "4-ladder"}, {"filter_width", "0.97 R"}, {"filter_pass", "Notch"}});
    EXPECT_EQ(notch.shows(kFilterSlopeType), "4-ladder");
    EXPECT_EQ(notch.shows(kFilterCentreWidth), "0.9700");
}

TEST(SettingApplier, WarnsOfRepeatedAndUnusedSettings) {
    Target target;
    // The first and third settings name one parameter in two ways, so the repeat must be found by
    // parameter and not by spelling. The resonance counts as unused because no slope is chosen
    // here, whereas the 24 dB slope in the test above put it to use.
    target.apply(
        {{"main_amp", "norm:0.5"}, {"Filter Resonance", "norm:0.3"}, {"Main Amp", "-3 dB"}});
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
    // Where a valid main_amp comes first, the bad setting stands last, so an applier that applied
    // settings as it went would be caught with main_amp already set.
    const std::vector<Case> cases{
        {{{"Cutoff", "0.5"}}, "valid names: Osc 1 Waveform, Osc 1 Pan,"},
        {{{"main_amp", "norm:0.5"}, {"filter_width", "500 Hz"}}, "cannot read '500 Hz'"},
        {{{"main_amp", "norm:0.5"}, {pastTheLast, "0.5"}},
         "has no parameter '" + pastTheLast + "'"},
        // An unknown name is reported as one, whatever its value.
        {{{"Some Knob", "800 Hz"}}, "has no parameter 'Some Knob'"},
    };
    for (const Case& c : cases) {
        Target target;
        try {
            target.apply(c.lines);
            ADD_FAILURE() << "accepted " << c.lines.back().first;
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // "500 Hz" for filter_width passes read and is refused only in apply, so this also shows
        // that the values are worked out before the callback is first called.
        EXPECT_TRUE(target.applied.empty());
    }
}

TEST(SettingApplier, ReadingALineChecksTheValueAtOnce) {
    struct Case {
        const char* name;
        const char* value;
        const char* message;
    };
    // "nan" needs its own case because comparisons with NaN are false, so a check for "below 0 or
    // above 1" would let it through. "4" is refused for the waveform although a bare 0.25 is
    // accepted, since it is neither a name nor within 0 to 1.
    const std::vector<Case> cases{
        {"Filter Cutoff", "norm:1.5", "expected a number from 0 to 1, or norm:0 to norm:1"},
        {"Filter Cutoff", "loud", "such as '22000 Hz'), or as norm:0 to norm:1"},
        {"Filter Cutoff", "nan", "cannot read 'nan'"},
        {"Filter Cutoff", "", "no value for parameter 'Filter Cutoff'"},
        {"Osc 1 Waveform", "Sawtooth", "such as 'Sine'"},
        {"Osc 1 Waveform", "4", "such as 'Sine'"},
    };
    for (const Case& c : cases) {
        try {
            SettingApplier::read(c.name, c.value, "test");
            ADD_FAILURE() << "accepted " << c.name << "=" << c.value;
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // The outer spaces are trimmed and the inner one stays. Whether Hz suits a width depends on
    // the pass type, so read can only keep the text.
    const ParameterSetting units = SettingApplier::read("filter_width", " 500 Hz ", "test");
    EXPECT_EQ(units.text, "500 Hz"); // read later, once the pass type is known
    EXPECT_FALSE(units.isNormalised());
}

// A value typed as the display shows it means what the display means; a bare
// number from 0 to 1 keeps the normalised meaning of older patch files, but
// never silently where the display would read it otherwise.
TEST(SettingApplier, ABareNumberThatTheDisplayReadsOtherwiseIsWarnedAbout) {
    struct Case {
        const char* name;
        const char* value;
        ParameterIndex index;
        const char* shows;
        const char* warning; // empty: none
    };
    // Delay Time 0.1875 is 3/16 as a decimal, yet taken as normalised it gives 1/8. Osc Attack 1
    // likewise gives 10000 ms and not 1 ms. A unit or the norm: prefix settles the meaning, so
    // those cases expect no warning.
    const std::vector<Case> cases{
        {"Osc 1 Amp", "0.00", kOsc1Amp, "-oo",
         "taken as the normalised value norm:0.00 (-oo), as older patch files mean a number from "
         "0 to 1, where the display would read '0.00' as 0.00 dB: write 'norm:0.00'"},
        {"Delay Time", "1", kDelayTime, "4", "where the display would read '1' as 1:"},
        {"Osc Attack", "1", kOscAttack, "10000", "where the display would read '1' as 1 ms"},
        {"Delay Time", "0.1875", kDelayTime, "1/8", "norm:0.1875 (1/8)"},
        {"Osc Sustain", "0.65", kOscSustain, "65.00", "would read '0.65' as 0.65 %"},
        {"Osc 1 Amp", "0 dB", kOsc1Amp, "0.00", ""},
        {"Osc 1 Amp", "norm:0", kOsc1Amp, "-oo", ""},
        {"Osc Attack", "1 ms", kOscAttack, "1", ""},
        // Where the display shows no numbers, or reads the number alike, a
        // bare number is no riddle.
        {"Osc 1 Waveform", "0.25", kOsc1Waveform, "Square", ""},
        {"Delay On", "1", kDelayOn, "on", ""},
    };
    for (const Case& c : cases) {
        Target target;
        target.apply({{c.name, c.value}});
        EXPECT_EQ(target.shows(c.index), c.shows) << c.name << "=" << c.value;
        // Looks at the first character, since comparing the pointer with "" would compare
        // addresses and not text.
        if (*c.warning == '\0') {
            EXPECT_TRUE(target.warnings.empty()) << c.name << "=" << c.value;
        } else {
            ASSERT_EQ(target.warnings.size(), 1u) << c.name << "=" << c.value;
            EXPECT_NE(target.warnings[0].find(c.warning), std::string::npos) << target.warnings[0];
        }
    }
}

TEST(SettingApplier, WarnsOfValuesBeyondTheRangeOrThatTheDisplayNeverShows) {
    struct Case {
        const char* name;
        const char* value;
        const char* warning;
    };
    // "5" is above 1 and so means 5 Hz, which is raised to 20 Hz. The pan 70:40 is 63.6 to 36.4 in
    // a hundred, which rounds to 64:36.
    const std::vector<Case> cases{
        {"Filter Cutoff", "50 kHz",
         "'50 kHz' for 'Filter Cutoff' (line 1) is beyond its range: "
         "22000 Hz is used"},
        {"Filter Cutoff", "5", "is beyond its range: 20 Hz is used"},
        {"Osc 1 Amp", "+6 dB", "is beyond its range: 0.00 dB is used"},
        {"Osc Attack", "12000 ms", "is beyond its range: 10000 ms is used"},
        {"Osc Attack", "-5 ms", "is beyond its range: 0 ms is used"},
        {"Delay Fb Damp", "50 Hz", "is beyond its range: 100 Hz is used"},
        {"Delay Feedback", "120 %", "is beyond its range: 100.00 % is used"},
        {"Delay Mix", "30:70", "is no value the display shows: 100:70 is used"},
        {"Osc 1 Pan", "70:40", "is no value the display shows: 64:36 is used"},
    };
    for (const Case& c : cases) {
        Target target;
        target.apply({{c.name, c.value}});
        ASSERT_EQ(target.warnings.size(), 1u) << c.name << "=" << c.value;
        EXPECT_NE(target.warnings[0].find(c.warning), std::string::npos) << target.warnings[0];
    }
    // At the ends of the range, and where the ratio is one the display shows: no word.
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, const char*>>{{"Filter Cutoff", "22 kHz"},
                                                          {"Osc 1 Amp", "0 dB"},
                                                          {"Delay Mix", "100:70"},
                                                          {"Osc 1 Pan", "64:36"},
                                                          {"Delay Fb Damp", "off"}}) {
        // The limits themselves are allowed: 22 kHz is the same 22000 Hz that 50 kHz was cut to.
        // 100:70 and 64:36 are the replacements named in the warnings above, so they can be typed
        // back without another warning.
        Target target;
        target.apply({{name, value}});
        EXPECT_TRUE(target.warnings.empty()) << name << "=" << value;
    }
}

// Printing a value must not let it take over the terminal or the screen.
TEST(SettingApplier, QuotesTypedTextSafely) {
    const std::string huge(5'000'000, '7');
    // The length 9 keeps the text after the NUL; without it the string would end at "Saw", a valid
    // waveform, and be accepted. The long value is cut to 80 characters, the x and 79 sevens,
    // before the dots.
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string("Saw\0tooth", 9), "'Saw\\x00tooth'"},
        {"\x1b[2J\x1b[31mred", "'\\x1b[2J\\x1b[31mred'"},
        {"x" + huge, "'x" + huge.substr(0, 79) + "...'"},
    };
    for (const auto& [value, shown] : cases) {
        try {
            SettingApplier::read("Osc 1 Waveform", value, "test");
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(shown), std::string::npos) << message.substr(0, 300);
            // Bounds the whole message, so the five million digits cannot slip in outside the
            // quoted part either.
            EXPECT_LT(message.size(), 400u);
        }
    }
}

// --automate reads its values as --param does, in the mode the settings choose.
TEST(SettingApplier, ReadsAValueAfterTheSettings) {
    const std::vector<ParameterSetting> settings{
        SettingApplier::read("Filter Pass Type", "High", "line 1")};
    std::vector<std::string> warnings;
    const float value = SettingApplier::valueAfter(
        settings, SettingApplier::read("Filter Cutoff", "800 Hz", "--automate"), warnings);
    Instrument instrument;
    // The instrument is set up by hand with the normalised value for High, so the cutoff is judged
    // by the display in the same mode and not by the applier itself.
    instrument.setParameter(kFilterPassType, 1.0f / 3.0f);
    instrument.setParameter(kFilterCutoff, value);
    EXPECT_EQ(instrument.displayText(kFilterCutoff).view(), "800");
    EXPECT_TRUE(warnings.empty());

    // Only the warning matters here, so the value is dropped. The vector was just found empty, so
    // exactly one entry must come from this call, labelled with the source given to read.
    SettingApplier::valueAfter(
        settings, SettingApplier::read("Filter Cutoff", "90 kHz", "--automate"), warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("(--automate) is beyond its range"), std::string::npos);
}

} // namespace
} // namespace quor
