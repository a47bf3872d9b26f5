// The display texts the host shows beside each parameter, and the editor's
// read-out variant.

#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"
#include "plugin/HostText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace quor::test {
namespace {

class ParameterDisplayTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp makes GoogleTest skip the test body, so the helpers below can
    // count on a loaded plugin.
    void SetUp() override { ASSERT_NE(host.load(), nullptr); }

    SynthEngine& engine() { return host.plugin().getEngine(); }
    void setPassType(PassType type) {
        // Four pass types share the range 0 to 1 in steps of a third: Band is 2 and goes out as
        // 2/3.
        host.setParameter(kFilterPassType, static_cast<float>(type) / 3.0f);
    }
    // The buffer starts zeroed, so an index that writes nothing gives an empty string.
    std::string readout(std::int32_t index) {
        std::array<char, 64> text{};
        host.plugin().getReadoutText(index, text.data());
        return text.data();
    }

    TestHost host;
};

struct DisplayCase {
    std::int32_t index;
    const char* text;
};

TEST_F(ParameterDisplayTest, ShowsTheStartingState) {
    // Under Low and 6 dB neither resonance nor centre width has a use, hence the two dashes.
    const auto cases = std::to_array<DisplayCase>({
        {kOsc1Waveform, "Sine"},   {kOsc1Pan, "50:50"},        {kOsc1Amp, "0.00"},
        {kOsc2Waveform, "Sine"},   {kOsc2Pan, "50:50"},        {kOsc2Amp, "0.00"},
        {kOscAttack, "0"},         {kOscDecay, "0"},           {kOscSustain, "100.00"},
        {kOscRelease, "0"},        {kFilterEgOn, "off"},       {kFilterAttack, "0"},
        {kFilterDecay, "0"},       {kFilterSustain, "100.00"}, {kFilterRelease, "0"},
        {kFilterOn, "on"},         {kFilterPassType, "Low"},   {kFilterSlopeType, "6dB"},
        {kFilterCutoff, "22000"},  {kFilterResonance, "-"},    {kFilterCentreWidth, "-"},
        {kDelayOn, "off"},         {kDelayTime, "3/16"},       {kDelayFbMode, "None"},
        {kDelayFeedback, "50.00"}, {kDelayFbDamp, "off"},      {kDelayMix, "100:100"},
        {kMainAmp, "0.00"},
    });
    for (const DisplayCase& c : cases) {
        EXPECT_EQ(host.display(c.index), c.text) << c.index;
    }
}

struct SetDisplayCase {
    std::int32_t index;
    float value;
    const char* text;
};

TEST_F(ParameterDisplayTest, ShowsTheValuesTheComponentsHold) {
    // All cases run on one plugin, and what one sets stays for the next. The pass type comes last,
    // so the slope and cutoff cases are read under Low. Levels are 20 log10 of the value, so 0.25
    // gives -12.04, and zero or less reads "-oo". In the delay mix the left figure stays at 100 up
    // to the middle while the right one climbs, and then the left one falls: 0.25 gives "100:50",
    // 0.75 gives "50:100".
    const std::array<SetDisplayCase, 38> cases{{
        {kOsc1Pan, 0.0f, "100:0"},        {kOsc1Pan, 0.25f, "75:25"},
        {kOsc2Pan, 1.0f, "0:100"},        {kOsc1Amp, 0.5f, "-6.02"},
        {kOsc1Amp, 0.25f, "-12.04"},      {kOsc2Amp, 0.1f, "-20.00"},
        {kOsc2Amp, 0.0f, "-oo"},          {kMainAmp, 0.5f, "-6.02"},
        {kMainAmp, -3.0f, "-oo"},         {kOsc1Waveform, 0.75f, "Saw"},
        {kOsc2Waveform, 1.0f, "Noise"},   {kOscAttack, 0.5f, "99"},
        {kOscDecay, 1.0f, "10000"},       {kOscRelease, 0.9f, "3980"},
        {kFilterAttack, 0.25f, "9"},      {kFilterRelease, 7.0f, "10000"},
        {kOscSustain, 0.5f, "50.00"},     {kFilterSustain, 0.125f, "12.50"},
        {kFilterEgOn, 0.5f, "on"},        {kFilterOn, 0.0f, "off"},
        {kFilterSlopeType, 1.0f, "24dB"}, {kFilterCutoff, 0.5f, "167"},
        {kFilterCutoff, 0.0f, "20"},      {kDelayOn, 1.0f, "on"},
        {kDelayTime, 0.0f, "1/16"},       {kDelayTime, 1.0f, "4"},
        {kDelayFbMode, 0.5f, "Cross"},    {kDelayFbMode, 1.0f, "Ping-Pong"},
        {kDelayFeedback, 0.25f, "25.00"}, {kDelayFbDamp, 0.0f, "off"},
        {kDelayFbDamp, 0.5f, "247"},      {kDelayFbDamp, 1.0f, "100"},
        {kDelayMix, 0.0f, "100:0"},       {kDelayMix, 0.25f, "100:50"},
        {kDelayMix, 0.5f, "100:100"},     {kDelayMix, 0.75f, "50:100"},
        {kDelayMix, 1.0f, "0:100"},       {kFilterPassType, 2.0f / 3.0f, "Band"},
    }};
    for (const SetDisplayCase& c : cases) {
        host.setParameter(c.index, c.value);
        EXPECT_EQ(host.display(c.index), c.text) << c.index << " at " << c.value;
    }
}

TEST_F(ParameterDisplayTest, SlopeReadsAsLadderSizeUnderNotch) {
    host.setParameter(kFilterSlopeType, 0.5f);
    EXPECT_EQ(host.display(kFilterSlopeType), "12dB");
    // The slope stays at entry 1; only its text changes with the pass type, from decibels to a
    // ladder size.
    setPassType(kPassNotch);
    EXPECT_EQ(host.display(kFilterSlopeType), "2-ladder");
}

TEST_F(ParameterDisplayTest, ResonanceShowsOnlyWhileInUse) {
    host.setParameter(kFilterResonance, 0.8f);
    EXPECT_EQ(host.display(kFilterResonance), "-");
    host.setParameter(kFilterSlopeType, 0.5f);
    // Has to be sent again: the first 0.8 arrived while resonance was out of use and was dropped,
    // not kept for later.
    host.setParameter(kFilterResonance, 0.8f);
    EXPECT_EQ(host.display(kFilterResonance), "80.00");
    host.setParameter(kFilterSlopeType, 0.0f);
    EXPECT_EQ(host.display(kFilterResonance), "-");
}

TEST_F(ParameterDisplayTest, BandShowsWidthAndEdgesAndTheReadoutOnlyTheWidth) {
    setPassType(kPassBand);
    engine().setCutoff(1000.0f);
    engine().setFilterCentreWidth(200.0f);
    // The edges lie the width apart and have the cutoff as their geometric mean. Half of 200 is
    // 100, and sqrt(1000^2 + 100^2) is 1004.99, so they fall at 904.99 and 1104.99, cut to whole
    // hertz.
    EXPECT_EQ(host.display(kFilterCentreWidth), "200 (904-1104)");
    EXPECT_EQ(readout(kFilterCentreWidth), "200");

    // With no width both edges fall on the cutoff itself, here at the top of its range.
    engine().setCutoff(22000.0f);
    engine().setFilterCentreWidth(0.0f);
    EXPECT_EQ(host.display(kFilterCentreWidth), "0 (22000-22000)");
    EXPECT_EQ(readout(kFilterCentreWidth), "0");
}

TEST_F(ParameterDisplayTest, NotchShowsThePoleRadius) {
    setPassType(kPassNotch);
    host.setParameter(kFilterCentreWidth, 0.5f);
    // The radius shrinks as the knob rises: 0.99 - 0.5 * 0.04 is 0.97, written with four decimals.
    EXPECT_EQ(host.display(kFilterCentreWidth), "0.9700");
    EXPECT_EQ(readout(kFilterCentreWidth), "0.9700");
    host.setParameter(kFilterCentreWidth, 0.0f);
    EXPECT_EQ(host.display(kFilterCentreWidth), "0.9900");
}

TEST_F(ParameterDisplayTest, ReadoutIsTheDisplayEverywhereElse) {
    host.setParameter(kDelayFbMode, 1.0f);
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        // The loop includes the width knob, since under Low both texts are the same dash. A
        // display that is missing becomes "?" and so shows as a mismatch.
        EXPECT_EQ(readout(index), host.display(index).value_or("?")) << index;
    }
}

TEST_F(ParameterDisplayTest, LeavesTheBufferAloneForIndicesOutsideTheTable) {
    for (const std::int32_t index :
         {-1, int{kNumParams}, std::numeric_limits<std::int32_t>::min()}) {
        std::array<char, 8> text{'u', 'n', 't', 'o', 'u', 'c', 'h', '\0'};
        host.plugin().getReadoutText(index, text.data());
        EXPECT_STREQ(text.data(), "untouch") << index;
    }
    // Nothing can be compared for a null buffer; the two calls pass if they return.
    host.plugin().getReadoutText(kFilterCentreWidth, nullptr);
    host.plugin().getParameterDisplay(0, nullptr);
}

// Texts are written whole within the bound, and never past it, even for
// settings no host would send.
TEST_F(ParameterDisplayTest, EveryTextStaysWithinTheBound) {
    // The buffer is larger than a text may be and filled with '#', so a write past the terminator
    // leaves a visible mark inside the array.
    const auto check = [&](const char* what) {
        for (std::int32_t index = 0; index < kNumParams; ++index) {
            for (const std::int32_t opcode :
                 {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay}) {
                std::array<char, 64> buffer{};
                buffer.fill('#');
                host.dispatch(opcode, index, 0, buffer.data());
                const auto end = std::find(buffer.begin(), buffer.end(), '\0');
                // Fatal, because the next check starts at end + 1 and needs a terminator found
                // inside the buffer.
                ASSERT_LT(end - buffer.begin(), static_cast<long>(kParameterTextSize))
                    << what << " opcode " << opcode << " index " << index;
                EXPECT_TRUE(std::all_of(end + 1, buffer.end(), [](char c) { return c == '#'; }))
                    << what << " opcode " << opcode << " index " << index;
            }
        }
    };
    check("defaults");
    for (const PassType type : {kPassBand, kPassNotch}) {
        setPassType(type);
        check("pass type");
    }
    setPassType(kPassBand);
    // These go straight to the engine, past the mapping from host values, so the texts have to
    // keep to the limit whatever the numbers.
    engine().setCutoff(std::numeric_limits<float>::max());
    engine().setFilterCentreWidth(std::numeric_limits<float>::max());
    engine().setOscillatorAmp(0, std::numeric_limits<float>::max());
    engine().setMainAmp(std::numeric_limits<float>::infinity());
    engine().setEnvelopeSustain(0, 1e30f);
    check("absurd engine settings");
}

} // namespace
} // namespace quor::test
