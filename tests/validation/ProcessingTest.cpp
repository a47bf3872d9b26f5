// Audio at every sample rate hosts use and with every kind of block a host
// hands over: one frame, odd sizes, the largest, and a size that changes on
// every call. Events arrive between blocks and the engine renders frame by
// frame, so the blocks must not change a single sample.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quor::validation {
namespace {

struct BlockMode {
    const char* name;
    std::vector<int> sizes;
};

const std::vector<BlockMode>& blockModes() {
    static const std::vector<BlockMode> modes{
        {"1", {1}},       {"7", {7}},
        {"64", {64}},     {"511", {511}},
        {"4096", {4096}}, {"changing", {kChangingBlockSizes.begin(), kChangingBlockSizes.end()}},
    };
    return modes;
}

int framesOf(double rate, double seconds) {
    return static_cast<int>(std::lround(rate * seconds));
}

// A loud held note with release 0, then its release: the note-off arrives
// after exactly `held` frames whatever the block sizes.
struct HeldNote {
    double rate;
    bool delayOn;

    int held() const { return framesOf(rate, 0.1); }
    int tail() const { return framesOf(rate, 0.06); }

    Recording play(const std::vector<int>& sizes) const {
        HostedQuor host(rate);
        VstPlugin& plugin = host.plugin();
        plugin.setParameter(kOsc1Waveform, 0.75f); // Saw
        plugin.setParameter(kOsc2Waveform, 0.25f); // Square
        plugin.setParameter(kOscRelease, 0.0f);
        plugin.setParameter(kFilterSlopeType, 0.5f);
        plugin.setParameter(kFilterCutoff, 0.8f);
        plugin.setParameter(kFilterResonance, 0.5f);
        plugin.setParameter(kDelayOn, delayOn ? 1.0f : 0.0f);
        plugin.setParameter(kDelayTime, 0.0f);
        plugin.setParameter(kDelayFbMode, 1.0f);
        plugin.setParameter(kDelayFeedback, 0.6f);
        host.setTempo(125.0);
        Recording out;
        host.noteOn(69, 127);
        host.render(held(), sizes, out);
        host.noteOff(69);
        host.render(tail(), sizes, out);
        return out;
    }
};

class Processing : public testing::TestWithParam<double> {};

TEST_P(Processing, HeldNoteSoundsAndReleaseZeroFallsSilentInEveryBlockMode) {
    const HeldNote note{GetParam(), false};
    const std::size_t held = static_cast<std::size_t>(note.held());
    // "Soon after" the note-off: within a millisecond, at any rate.
    const std::size_t silentFrom = held + static_cast<std::size_t>(framesOf(GetParam(), 0.001));
    for (const BlockMode& mode : blockModes()) {
        SCOPED_TRACE(std::string("blocks of ") + mode.name);
        const Recording audio = note.play(mode.sizes);
        ASSERT_EQ(audio.size(), held + static_cast<std::size_t>(note.tail()));
        ASSERT_TRUE(isFinite(audio));
        EXPECT_GT(peak(audio, held * 3 / 4, held), 0.05f) << "the held note has gone quiet";
        std::size_t lastSound = 0;
        for (std::size_t i = held; i < audio.size(); ++i) {
            if (audio.left[i] != 0.0f || audio.right[i] != 0.0f) {
                lastSound = i;
            }
        }
        EXPECT_LT(lastSound, silentFrom)
            << "still sounding " << lastSound - held << " frames after the note-off";
    }
}

TEST_P(Processing, BlockSizesDoNotChangeASampleEvenWithEchoes) {
    const HeldNote note{GetParam(), true};
    const Recording reference = note.play({HostedQuor::kMaxBlock});
    ASSERT_TRUE(isFinite(reference));
    const auto held = static_cast<std::size_t>(note.held());
    EXPECT_GT(peak(reference, held + 100, reference.size()), 0.0f) << "no echo after the note";
    for (const BlockMode& mode : blockModes()) {
        SCOPED_TRACE(std::string("blocks of ") + mode.name);
        const Recording audio = note.play(mode.sizes);
        EXPECT_EQ(audio.left, reference.left);
        EXPECT_EQ(audio.right, reference.right);
    }
}

TEST_P(Processing, SilentUntilTheFirstNoteWhateverTheSettings) {
    HostedQuor host(GetParam());
    VstPlugin& plugin = host.plugin();
    // Every stage on and loud, but no note yet: no noise, no offset, no echo.
    plugin.setParameter(kOsc1Waveform, 1.0f);
    plugin.setParameter(kFilterEgOn, 1.0f);
    plugin.setParameter(kFilterSlopeType, 1.0f);
    plugin.setParameter(kFilterResonance, 1.0f);
    plugin.setParameter(kDelayOn, 1.0f);
    plugin.setParameter(kDelayFeedback, 1.0f);
    plugin.setParameter(kDelayMix, 1.0f);
    host.setTempo(90.0);
    Recording out;
    host.render(framesOf(GetParam(), 0.05), kChangingBlockSizes, out);
    EXPECT_EQ(peak(out, 0, out.size()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, Processing,
                         testing::Values(22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });

} // namespace
} // namespace quor::validation
