// The instrument core's parameter texts in both directions: what a user types
// lands on the value whose display shows it, in every filter mode.

#include "core/Instrument.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor {
namespace {

// Pass and slope are normalised parameter values; the name serves the failure messages.
struct FilterMode {
    const char* name;
    float pass;
    float slope;
};

// Tests pick modes by position, such as 3 for the band and 4 for the 2-ladder notch, so a new
// entry belongs at the end. The pass type moves in thirds, from low at 0 through high and band to
// notch at 1.
constexpr std::array<FilterMode, 6> kModes{{
    {"low 6dB", 0.0f, 0.0f},
    {"low 24dB", 0.0f, 1.0f},
    {"high 12dB", 1.0f / 3.0f, 0.5f},
    {"band", 2.0f / 3.0f, 0.0f},
    {"notch 2-ladder", 1.0f, 0.5f},
    {"notch 4-ladder", 1.0f, 1.0f},
}};

// Pass type first, because it decides what the slope's steps are called: 0.5 is 12dB in the
// high-pass but 2-ladder in the notch. Values that depend on the mode are set after this call.
void setMode(Instrument& instrument, const FilterMode& mode) {
    instrument.setParameter(kFilterPassType, mode.pass);
    instrument.setParameter(kFilterSlopeType, mode.slope);
}

std::string display(const Instrument& instrument, std::int32_t index) {
    return std::string(instrument.displayText(index).view());
}

// Every text the display shows parses back to a value that shows the same
// text, so a host's "type a value" round trip never moves a setting.
TEST(InstrumentText, EveryDisplayedTextParsesBackToItself) {
    // Both ends, some very small values and uneven ones such as 1/3, so that the rounding in the
    // displayed text is put to the test.
    constexpr std::array<float, 11> kValues{0.0f, 0.0013f, 0.013f, 0.1f,  0.25f, 1.0f / 3.0f,
                                            0.5f, 0.61f,   0.77f,  0.93f, 1.0f};
    for (const FilterMode& mode : kModes) {
        for (std::int32_t index = 0; index < kNumParams; ++index) {
            // Setting either of these would leave the mode under test.
            if (index == kFilterPassType || index == kFilterSlopeType) {
                continue;
            }
            for (const float value : kValues) {
                Instrument shown;
                setMode(shown, mode);
                shown.setParameter(index, value);
                const std::string text = display(shown, index);
                // A bare dash means that the parameter has no value in this mode, so it must not
                // parse as one.
                if (text == "-") {
                    EXPECT_FALSE(shown.parseText(index, text)) << mode.name << " " << index;
                    continue;
                }
                const std::optional<float> parsed = shown.parseText(index, text);
                // The parsed value may differ slightly from the one set, since the display rounds.
                // Only the text it shows in a second instrument has to agree.
                ASSERT_TRUE(parsed) << mode.name << " " << index << " '" << text << "'";
                EXPECT_GE(*parsed, 0.0f);
                EXPECT_LE(*parsed, 1.0f);
                Instrument typed;
                setMode(typed, mode);
                typed.setParameter(index, *parsed);
                // The band's edges in brackets follow from the width, which is
                // shown whole: the width is what the text gives back.
                const bool band = index == kFilterCentreWidth && mode.pass == kModes[3].pass;
                // For the band's width both sides use readoutText, so the edges that displayText
                // adds do not enter the comparison.
                EXPECT_EQ(band ? std::string(typed.readoutText(index).view())
                               : display(typed, index),
                          band ? std::string(shown.readoutText(index).view()) : text)
                    << mode.name << " " << parameterTable[static_cast<std::size_t>(index)].symbol
                    << " from " << value;
            }
        }
    }
}

// The mode is the one the text is typed in; left out, it is the 6 dB low-pass.
struct TypedCase {
    const char* symbol;
    const char* typed;
    const char* shows;
    std::size_t mode = 0; // in kModes
};

TEST(InstrumentText, TakesWhatUsersTypeWithOrWithoutTheUnit) {
    // Letter case, outer spaces and the unit are free, and a unit's prefix scales the number: 1.2
    // kHz shows 1200 and 1.5 s shows 1500. The last argument matters where a text has meaning in
    // one mode only: 2-ladder names a slope in the notch, where the width is a plain number such
    // as 0.97.
    const std::array<TypedCase, 24> cases{{
        {"filter_cutoff", "800 Hz", "800"},
        {"filter_cutoff", "800hz", "800"},
        {"filter_cutoff", "1.2 kHz", "1200"},
        {"filter_cutoff", "20000", "20000", 2},
        {"osc1_wave", "Saw", "Saw"},
        {"osc2_wave", "  triangle ", "Triangle"},
        {"main_amp", "-6 dB", "-6.00"},
        {"main_amp", "-oo", "-oo"},
        {"osc1_amp", "+0 dB", "0.00"},
        {"delay_time", "3/16", "3/16"},
        {"delay_time", "1/4 Bars", "1/4"},
        {"delay_on", "on", "on"},
        {"filter_on", "OFF", "off"},
        {"filter_env_on", "1", "on"},
        {"filter_slope", "24 dB", "24dB"},
        {"filter_slope", "12", "12dB"},
        {"filter_slope", "2-ladder", "2-ladder", 4},
        {"amp_attack", "250 ms", "250"},
        {"filter_env_release", "1.5 s", "1500"},
        {"amp_sustain", "42.5 %", "42.50"},
        {"osc1_pan", "70:30", "70:30"},
        {"delay_mix", "100:40", "100:40"},
        {"delay_damp", "off", "off"},
        {"filter_width", "0.97", "0.9700", 4},
    }};
    for (const TypedCase& c : cases) {
        Instrument instrument;
        setMode(instrument, kModes[c.mode]);
        // The result is dereferenced without a check, so each symbol in the table above must
        // exist.
        const ParameterIndex index = *parameterBySymbol(c.symbol);
        const std::optional<float> value = instrument.parseText(index, c.typed);
        ASSERT_TRUE(value) << c.symbol << " '" << c.typed << "'";
        // Checked through the display instead of against a number, so that parsing and formatting
        // are tested as a pair.
        instrument.setParameter(index, *value);
        EXPECT_EQ(display(instrument, index), c.shows) << c.symbol << " '" << c.typed << "'";
    }
}

TEST(InstrumentText, RefusesTextsThatNameNoValue) {
    struct Case {
        const char* symbol;
        const char* typed;
        std::size_t mode = 0;
    };
    // A text has to match as a whole: Sawtooth is refused although it begins with a valid name,
    // and so is a valid level with a word after it. A pan needs both sides, a switch takes no
    // value between off and on, and 1e999 is too large to be a finite number.
    const std::array<Case, 15> cases{{
        {"filter_cutoff", ""},
        {"filter_cutoff", "loud"},
        {"filter_cutoff", "800 parsecs"},
        {"filter_cutoff", "nan"},
        {"filter_cutoff", "inf Hz"},
        {"filter_cutoff", "1e999"},
        {"osc1_wave", "Sawtooth"},
        {"delay_on", "maybe"},
        {"delay_on", "0.5"},
        {"delay_time", "3/17"},
        {"osc1_pan", "70"},
        {"osc1_pan", "-5:105"},
        {"filter_width", "500 Hz"}, // no width in the low-pass
        {"filter_resonance", "-", 0},
        {"main_amp", "-6 dB extra"},
    }};
    for (const Case& c : cases) {
        Instrument instrument;
        setMode(instrument, kModes[c.mode]);
        EXPECT_FALSE(instrument.parseText(*parameterBySymbol(c.symbol), c.typed))
            << c.symbol << " '" << c.typed << "'";
    }
    // One index past the end and one before the start: both are refused like an unreadable text.
    const Instrument instrument;
    EXPECT_FALSE(instrument.parseText(kNumParams, "1"));
    EXPECT_FALSE(instrument.parseText(-1, "1"));
}

TEST(InstrumentText, ValuesBeyondTheRangeAreClampedIntoIt) {
    Instrument instrument;
    // A readable number beyond the range goes to the nearer end, unlike the unreadable texts,
    // which give no value. An empty result would fail these comparisons too.
    EXPECT_EQ(instrument.parseText(kMainAmp, "+20 dB"), 1.0f);
    EXPECT_EQ(instrument.parseText(kOscSustain, "250%"), 1.0f);
    EXPECT_EQ(instrument.parseText(kDelayFeedback, "-10"), 0.0f);
    EXPECT_EQ(instrument.parseText(kFilterCutoff, "5 Hz"), 0.0f);
    EXPECT_EQ(instrument.parseText(kFilterCutoff, "50 kHz"), 1.0f);
}

// A caller can tell a clamped or reshaped text from one the display shows, so
// that it may say which value was used.
TEST(InstrumentText, SaysWhenATextWasClampedOrReshaped) {
    struct Case {
        ParameterIndex index;
        const char* typed;
        bool clamped;
        bool reshaped;
    };
    // Clamped means past an end of the range; reshaped means that a pair does not fit the form the
    // display uses. Pan sides add up to 100, so 70:40 is reshaped and 64:36 is not. A mix keeps
    // one side at 100, so 30:70 is reshaped and 100:70 is not.
    const std::vector<Case> cases{
        {kMainAmp, "+6 dB", true, false},       {kMainAmp, "0 dB", false, false},
        {kFilterCutoff, "50 kHz", true, false}, {kFilterCutoff, "22000", false, false},
        {kFilterCutoff, "10 Hz", true, false},  {kOscAttack, "12000 ms", true, false},
        {kOscAttack, "10 s", false, false},     {kDelayFbDamp, "50 Hz", true, false},
        {kDelayFbDamp, "off", false, false},    {kOsc1Pan, "70:40", false, true},
        {kOsc1Pan, "64:36", false, false},      {kDelayMix, "30:70", false, true},
        {kDelayMix, "100:70", false, false},    {kDelayMix, "100:100", false, false},
        {kDelayFeedback, "-10", true, false},   {kOsc1Waveform, "Saw", false, false},
    };
    const Instrument instrument;
    for (const Case& c : cases) {
        const std::optional<ParsedText> parsed = instrument.parseTextFully(c.index, c.typed);
        ASSERT_TRUE(parsed.has_value()) << c.typed;
        EXPECT_EQ(parsed->clamped, c.clamped) << c.typed;
        EXPECT_EQ(parsed->reshaped, c.reshaped) << c.typed;
        // The short form must give the same value as the full one, or a caller would report a
        // value other than the one used.
        EXPECT_EQ(instrument.parseText(c.index, c.typed), parsed->value) << c.typed;
    }
}

TEST(Instrument, NotANumberIsDroppedExceptBySwitchesWhichReadItAsOff) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Instrument instrument;
    // Both start at values that tell the outcomes apart: the switch must fall from 1 to 0, while
    // the feedback must stay at 0.25.
    instrument.setParameter(kDelayOn, 1.0f);
    instrument.setParameter(kDelayFeedback, 0.25f);
    EXPECT_EQ(instrument.setParameter(kDelayOn, kNaN), 0.0f);
    EXPECT_EQ(instrument.getParameter(kDelayOn), 0.0f);
    EXPECT_FALSE(instrument.setParameter(kDelayFeedback, kNaN));
    EXPECT_EQ(instrument.getParameter(kDelayFeedback), 0.25f);
    // An index outside the table is harmless in each call: nothing is set, the value reads 0, and
    // the texts are empty.
    EXPECT_FALSE(instrument.setParameter(kNumParams, 0.5f));
    EXPECT_EQ(instrument.getParameter(kNumParams), 0.0f);
    EXPECT_TRUE(instrument.displayText(-1).view().empty());
    EXPECT_TRUE(instrument.name(kNumParams).empty());
}

TEST(Instrument, TheFilterModeDecidesWhatIsInUseAndWhatItIsCalled) {
    Instrument instrument;
    // The same parameter changes its standing with the mode: the resonance is idle at 6 dB and in
    // use at 24 dB, and the width comes into use in the notch, where its label is R.
    setMode(instrument, kModes[0]);
    EXPECT_FALSE(instrument.isInUse(kFilterResonance));
    EXPECT_FALSE(instrument.isInUse(kFilterCentreWidth));
    setMode(instrument, kModes[1]);
    EXPECT_TRUE(instrument.isInUse(kFilterResonance));
    setMode(instrument, kModes[4]);
    EXPECT_TRUE(instrument.isInUse(kFilterCentreWidth));
    EXPECT_EQ(instrument.name(kFilterSlopeType), "Ladder Size");
    EXPECT_EQ(instrument.label(kFilterCentreWidth), "R");
    EXPECT_TRUE(instrument.isInUse(kMainAmp));
    EXPECT_FALSE(instrument.isInUse(kNumParams));
}

// The host's buffers: a channel left out, or one buffer for both, must not
// disturb the other channel or the time the engine keeps. A shared buffer
// ends with the right channel, as when each frame was stored left, then
// right.
TEST(Instrument, RendersIntoWhateverBuffersTheHostGives) {
    constexpr std::int32_t kFrames = 700; // longer than one of the engine's pieces
    // Each instrument gets the same rate, pan and note, so their samples can be compared exactly.
    // The pan of 0.9 makes the channels differ; with equal channels the shared-buffer check could
    // not tell which one was stored last.
    const auto played = [](Instrument& instrument) {
        instrument.setSampleRate(44100.0);
        instrument.setParameter(kOsc1Pan, 0.9f);
        instrument.processMidi(0x90, 60, 100);
    };
    Instrument reference;
    played(reference);
    std::vector<float> left(2 * kFrames);
    std::vector<float> right(2 * kFrames);
    // Rendered in one call of 1400 frames, while the others below take 700 at a time, so the
    // comparisons also require that the split leaves the sound unchanged.
    reference.render(left.data(), right.data(), 2 * kFrames);

    Instrument leftOut;
    played(leftOut);
    std::vector<float> onlyRight(kFrames);
    leftOut.render(nullptr, onlyRight.data(), kFrames);
    // The second call overwrites the first, so the buffer holds frames 700 to 1399. They match
    // only if the engine also moved on while the left channel was left out.
    leftOut.render(nullptr, onlyRight.data(), kFrames);
    EXPECT_TRUE(std::equal(onlyRight.begin(), onlyRight.end(), right.begin() + kFrames));

    Instrument shared;
    played(shared);
    std::vector<float> both(kFrames);
    shared.render(both.data(), both.data(), kFrames);
    EXPECT_TRUE(std::equal(both.begin(), both.end(), right.begin()));
    // Guards the check above: were the two channels alike, a match with the right one would prove
    // nothing.
    EXPECT_FALSE(std::equal(both.begin(), both.end(), left.begin()));

    Instrument silent;
    played(silent);
    // With no buffer at all the engine must still advance 700 frames, so the left channel rendered
    // next starts at frame 700 of the reference.
    silent.render(nullptr, nullptr, kFrames);
    std::vector<float> later(kFrames);
    silent.render(later.data(), nullptr, kFrames);
    EXPECT_TRUE(std::equal(later.begin(), later.end(), left.begin() + kFrames));
}

// --- Sample rate -------------------------------------------------------------

struct Setting {
    const char* symbol;
    const char* typed;
};

struct RatePatch {
    const char* name;
    std::vector<Setting> settings; // in the order a user would set them
};

// Each text is parsed against the settings made before it, so the order counts: 2-ladder is
// understood only once the pass type is Notch.
void apply(Instrument& instrument, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) {
        const ParameterIndex index = *parameterBySymbol(s.symbol);
        const std::optional<float> value = instrument.parseText(index, s.typed);
        // A failed ASSERT leaves this helper alone; the calling test carries on with the settings
        // made so far.
        ASSERT_TRUE(value) << s.symbol << " '" << s.typed << "'";
        instrument.setParameter(index, *value);
    }
}

// Every parameter at its default, as a host that sets them all would.
void applyDefaults(Instrument& instrument) {
    // Takes the order from restoreOrder, as what a value is stored for can depend on the filter
    // mode set before it.
    for (const ParameterIndex index : restoreOrder()) {
        instrument.setParameter(index,
                                parameterTable[static_cast<std::size_t>(index)].defaultValue);
    }
}

// Two notes with their releases and the echoes after them, in blocks.
std::vector<float> playNotes(Instrument& instrument, double rate) {
    constexpr std::int32_t kBlock = 256;
    // The cast drops any fraction: 0.25 s at 22050 Hz is 5512.5 and gives 5512 frames. Both
    // instruments in a comparison use the same rate and so get equal counts.
    const auto frames = [rate](double seconds) {
        return static_cast<std::int32_t>(rate * seconds);
    };
    std::vector<float> out;
    const auto render = [&](std::int32_t count) {
        std::vector<float> left(static_cast<std::size_t>(count));
        std::vector<float> right(static_cast<std::size_t>(count));
        for (std::int32_t done = 0; done < count; done += kBlock) {
            // The last block takes what is left: 5512 frames make 21 blocks of 256 and one of 136.
            const std::int32_t block = std::min(kBlock, count - done);
            instrument.render(left.data() + done, right.data() + done, block);
        }
        // Left and then right are appended whole for each stretch, not interleaved. That is enough
        // here, since the result is only compared with another from this function.
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    };
    // Delay times are fractions of a bar, so the echoes need a fixed tempo to fall on the same
    // frames in both instruments.
    instrument.setTempo(120.0);
    instrument.processMidi(0x90, 60, 100);
    render(frames(0.25));
    instrument.processMidi(0x80, 60, 0);
    // At 0.3 s this is long enough for the 90 ms release of the resonant patch to end before the
    // second note starts.
    render(frames(0.3));
    instrument.processMidi(0x90, 67, 80);
    render(frames(0.1));
    instrument.processMidi(0x80, 67, 0);
    render(frames(0.2));
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Stricter than comparing floats: 0.0 and -0.0 count as different, and a NaN equals one with
    // the same bits. The size test comes first so that memcmp never reads past the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Within a patch the pass type and slope come before the values that depend on them, such as the
// 24dB slope before the resonance and Band before the width in Hz. The empty patch checks what the
// constructor alone sets up.
const std::array<RatePatch, 4> kRatePatches{{
    {"default", {}},
    {"swept resonant low-pass into damped echoes",
     {{"osc1_wave", "Saw"},        {"osc2_wave", "Square"},      {"osc2_pan", "30:70"},
      {"amp_attack", "7"},         {"amp_decay", "120"},         {"amp_sustain", "60"},
      {"amp_release", "90"},       {"filter_env_on", "on"},      {"filter_env_attack", "15"},
      {"filter_env_decay", "200"}, {"filter_env_sustain", "30"}, {"filter_env_release", "80"},
      {"filter_slope", "24dB"},    {"filter_cutoff", "1200"},    {"filter_resonance", "60"},
      {"delay_on", "on"},          {"delay_time", "1/16"},       {"delay_fb_mode", "Ping-Pong"},
      {"delay_feedback", "50"},    {"delay_damp", "2000"},       {"delay_mix", "100:60"}}},
    {"band-pass",
     {{"osc1_wave", "Saw"},
      {"filter_pass", "Band"},
      {"filter_slope", "12dB"},
      {"filter_cutoff", "3000"},
      {"filter_width", "800"},
      {"amp_attack", "3"},
      {"amp_release", "40"}}},
    {"notch under a swept envelope",
     {{"osc1_wave", "Triangle"},
      {"osc2_wave", "Saw"},
      {"filter_pass", "Notch"},
      {"filter_slope", "2-ladder"},
      {"filter_cutoff", "700"},
      {"filter_width", "0.97"},
      {"filter_env_on", "on"},
      {"filter_env_attack", "40"},
      {"filter_env_sustain", "50"},
      {"amp_decay", "300"},
      {"amp_sustain", "20"}}},
}};

// The parameter is the sample rate the instrument is moved to.
class InstrumentRateMoveTest : public testing::TestWithParam<double> {};

// A host that changes the rate after the patch, as most do on activation,
// hears what one hears that sets the patch at that rate.
TEST_P(InstrumentRateMoveTest, MovedInstrumentSoundsAsOneMadeAtTheNewRate) {
    const double rate = GetParam();
    for (const RatePatch& patch : kRatePatches) {
        SCOPED_TRACE(patch.name);
        Instrument moved;
        apply(moved, patch.settings);
        // The rate comes last here, so this call has to carry over all that was worked out for the
        // old rate, including parameters that the patch never set.
        moved.setSampleRate(rate);
        Instrument made;
        made.setSampleRate(rate);
        // Sets each parameter again at the new rate, so the reference does not rely on
        // setSampleRate to convert what the constructor worked out.
        applyDefaults(made);
        apply(made, patch.settings);
        EXPECT_TRUE(sameBits(playNotes(moved, rate), playNotes(made, rate)));
    }
}

// Covers half and double 44100 as well as 48000 with its double and quadruple, so the move goes to
// low and high rates of both families.
INSTANTIATE_TEST_SUITE_P(Rates, InstrumentRateMoveTest,
                         testing::Values(22050.0, 48000.0, 88200.0, 96000.0, 192000.0));

// Besides the delay line and the shared wave tables, an instance is small.
TEST(Instrument, AnInstanceHoldsAtMost64KilobytesOfItsOwn) {
    // sizeof counts the object alone, not the memory it points to. A large buffer added as a
    // direct member would break this limit, while one held on the heap would not be noticed.
    EXPECT_LE(sizeof(Instrument), 64u * 1024u);
}

} // namespace
} // namespace quor
