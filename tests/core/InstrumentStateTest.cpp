// The saved state: a round trip restores every mode's settings and the very
// same sound; damaged or foreign blobs are refused and change nothing.

#include "core/InstrumentState.h"
#include "core/Instrument.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quor {
namespace {

using Blob = std::vector<std::uint8_t>;

// Reads what the current filter mode shows. A width or resonance kept for another mode does not
// appear here, so comparing these arrays alone cannot prove that it survived.
std::array<float, kNumParams> valuesOf(const Instrument& instrument) {
    std::array<float, kNumParams> values{};
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        values[static_cast<std::size_t>(index)] = instrument.getParameter(index);
    }
    return values;
}

std::string textOf(const Blob& blob) {
    return {blob.begin(), blob.end()};
}

// The body as given, closed with the checksum it needs.
Blob sealed(const std::string& body) {
    // Eight hex digits, padded with leading zeros, and the terminator need 9 of the 16 bytes.
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "%08x", InstrumentState::checksum(body));
    // The checksum covers the body up to its own line. With a matching checksum a faulty body gets
    // past the damage check, so a test can reach the later check it is meant for.
    const std::string text = body + "crc32=" + hex.data() + "\n";
    return {text.begin(), text.end()};
}

// A patch that sets every parameter away from its default and leaves values
// behind in modes other than the current one: a band width, a notch radius,
// a resonance that the final 6 dB low-pass does not use.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A width belongs to the pass type selected when it is set, so the pass type must come
        // first: 0.3 goes to the band at 2/3, and 0.8 to the notch at 1.
        patched.setParameter(kFilterPassType, 2.0f / 3.0f);
        patched.setParameter(kFilterCentreWidth, 0.3f);
        patched.setParameter(kFilterPassType, 1.0f);
        patched.setParameter(kFilterCentreWidth, 0.8f);
        // The filter ends in the high-pass, 1/3. The resonance is set while the slope is 1, and
        // the slope then drops to 0, so the 0.45 has to be kept out of sight.
        patched.setParameter(kFilterPassType, 1.0f / 3.0f);
        patched.setParameter(kFilterSlopeType, 1.0f);
        patched.setParameter(kFilterResonance, 0.45f);
        patched.setParameter(kFilterCutoff, 0.4f);
        patched.setParameter(kFilterSlopeType, 0.0f);
        const std::array<std::pair<ParameterIndex, float>, 12> others{{
            {kOsc1Waveform, 0.75f},
            {kOsc2Pan, 0.2f},
            {kOsc2Amp, 0.6f},
            {kOscAttack, 0.31f},
            {kFilterEgOn, 1.0f},
            {kFilterDecay, 0.55f},
            {kDelayOn, 1.0f},
            {kDelayTime, 5.0f / 7.0f},
            {kDelayFbMode, 1.0f},
            {kDelayFbDamp, 0.4f},
            {kDelayMix, 0.7f},
            {kMainAmp, 0.8f},
        }};
        for (const auto& [index, value] : others) {
            patched.setParameter(index, value);
        }
    }

    Instrument patched;
};

TEST_F(StateTest, RoundTripRestoresEveryValueTextAndTheSound) {
    Instrument restored;
    const auto result = InstrumentState::load(restored, InstrumentState::save(patched));
    ASSERT_TRUE(result.ok) << result.error;
    // Compared exactly, not within a tolerance: the saved text must carry enough digits to give
    // back the very same float.
    EXPECT_EQ(valuesOf(restored), valuesOf(patched));
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        EXPECT_EQ(restored.displayText(index).view(), patched.displayText(index).view()) << index;
    }
    std::array<float, 2048> left{};
    std::array<float, 2048> right{};
    std::array<float, 2048> restoredLeft{};
    std::array<float, 2048> restoredRight{};
    // Both get the same rate and the same note before either renders, so any difference in the
    // samples can come only from the restored state.
    for (Instrument* instrument : {&patched, &restored}) {
        instrument->setSampleRate(48000.0);
        instrument->processMidi(0x90, 57, 100);
    }
    patched.render(left.data(), right.data(), 2048);
    restored.render(restoredLeft.data(), restoredRight.data(), 2048);
    EXPECT_EQ(left, restoredLeft);
    EXPECT_EQ(right, restoredRight);
}

TEST_F(StateTest, ValuesKeptForOtherFilterModesComeBackWithThem) {
    Instrument restored;
    ASSERT_TRUE(InstrumentState::load(restored, InstrumentState::save(patched)).ok);
    struct Case {
        float pass;
        float slope;
        ParameterIndex index;
        float expected;
    };
    // One instrument goes through the three modes in turn, so a switch that overwrote another
    // mode's value would show as well. The first case raises the slope to 0.5, where the resonance
    // of 0.45 is in use again.
    for (const Case& c : {Case{1.0f / 3.0f, 0.5f, kFilterResonance, 0.45f},
                          Case{2.0f / 3.0f, 0.0f, kFilterCentreWidth, 0.3f},
                          Case{1.0f, 0.0f, kFilterCentreWidth, 0.8f}}) {
        restored.setParameter(kFilterPassType, c.pass);
        restored.setParameter(kFilterSlopeType, c.slope);
        EXPECT_EQ(restored.getParameter(c.index), c.expected) << c.index;
    }
}

TEST_F(StateTest, UnknownKeysAreSkippedAndMissingOnesTakeTheirDefaults) {
    Instrument restored;
    // These two start away from their defaults and are absent from the blob, so a load that merely
    // left missing keys alone would fail below.
    restored.setParameter(kMainAmp, 0.1f);
    restored.setParameter(kDelayOn, 1.0f);
    const auto result = InstrumentState::load(
        restored, sealed("quor-state 1\nosc1_wave=0.5\nfuture_knob=0.3\ndelay_feedback=0.125\n"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(restored.getParameter(kOsc1Waveform), 0.5f);
    EXPECT_EQ(restored.getParameter(kDelayFeedback), 0.125f);
    // An untouched instrument supplies the expected defaults, which keeps the test right when the
    // table changes.
    const Instrument fresh;
    for (const ParameterIndex index : {kMainAmp, kDelayOn, kFilterCutoff, kOsc2Waveform}) {
        EXPECT_EQ(restored.getParameter(index), fresh.getParameter(index)) << index;
    }
}

TEST_F(StateTest, DamagedOrForeignBlobsAreRefusedAndChangeNothing) {
    const Blob good = InstrumentState::save(patched);
    std::string flipped = textOf(good);
    // The key and its equals sign take 9 characters, so + 10 is the second character of the value.
    // Flipping one bit keeps the length, and the old checksum no longer fits.
    flipped[flipped.find("osc2_pan=") + 10] ^= 0x01;
    std::string trailing = textOf(good) + "osc1_wave=1\n";
    struct Case {
        const char* what;
        Blob blob;
        const char* reason;
    };
    // Each reason is only a part of the error text that must appear. The sealed bodies carry a
    // correct checksum, so their refusal has to come from the check named. Out-of-range values are
    // refused here, not clamped: main_amp=7 does not become 1.
    const std::vector<Case> cases{
        {"empty", {}, "cut short"},
        {"a changed digit", Blob(flipped.begin(), flipped.end()), "damaged"},
        {"lines after the checksum", Blob(trailing.begin(), trailing.end()), "damaged"},
        {"another format", sealed("<?xml version='1.0'?>\n"), "not a Quor state"},
        {"a newer version", sealed("quor-state 2\nosc1_wave=0\n"), "newer version"},
        {"a line without a value", sealed("quor-state 1\nosc1_wave\n"), "malformed"},
        {"not a number", sealed("quor-state 1\nosc1_wave=nan\n"), "osc1_wave"},
        {"infinity", sealed("quor-state 1\nmain_amp=inf\n"), "main_amp"},
        {"above 1", sealed("quor-state 1\nmain_amp=7\n"), "outside 0 to 1"},
        {"below 0", sealed("quor-state 1\nosc1_pan=-0.25\n"), "outside 0 to 1"},
        {"a key twice", sealed("quor-state 1\nmain_amp=0.5\nmain_amp=0.25\n"), "twice"},
        {"oversized", Blob(InstrumentState::kMaxSize + 1, 'x'), "too large"},
    };
    for (const Case& c : cases) {
        Instrument target;
        // Set away from the defaults, so a load that reset the instrument before it found the
        // fault would be caught. The doubled key shows why nothing may be applied early: its first
        // line, main_amp=0.5, is valid in itself.
        target.setParameter(kMainAmp, 0.3f);
        target.setParameter(kFilterPassType, 1.0f);
        const auto before = valuesOf(target);
        const auto result = InstrumentState::load(target, c.blob);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
        EXPECT_EQ(valuesOf(target), before) << c.what;
    }
}

TEST_F(StateTest, EveryTruncationIsRefused) {
    const Blob good = InstrumentState::save(patched);
    Instrument target;
    const auto before = valuesOf(target);
    // Runs from the empty blob to one that lacks just the last byte, so losing the final newline
    // alone must also be refused.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const Blob cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(InstrumentState::load(target, cut).ok) << length;
    }
    // One target takes all the cuts, so a value that slipped in from any of them would still show
    // here, unless a later one undid it.
    EXPECT_EQ(valuesOf(target), before);
}

} // namespace
} // namespace quor
