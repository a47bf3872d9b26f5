// The two builds side by side: Quor.vst3 and the VST 2 build's Quor.so, both
// loaded from disk and driven through their binary interfaces with the same
// song (notes, parameter moves, tempo changes, every event at a block start,
// blocks of changing size), at each of several rates. Every sample of every
// block must have the same bits; the test prints the largest difference it
// saw, which must be 0.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"
#include "tests/vst3/Vst3TestHost.h"

#include "core/Instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quor::vst3test {
namespace {

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

class Vst3VersusVst2 : public ::testing::TestWithParam<double> {};

TEST_P(Vst3VersusVst2, SameSongSameBits) {
    const double rate = GetParam();
    Vst3TestHost vst3;
    ASSERT_TRUE(vst3.ok()) << vst3.error();
    ASSERT_EQ(vst3.start(rate), kResultOk);
    validation::HostedQuor vst2(rate);

    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.sampleRate = rate;
    const int sizes[] = {256, 17, 1024, 4096, 1, 500, 64, 2000, 333};
    const int16 keys[] = {36, 43, 48, 55, 60, 41, 53, 65};
    std::size_t compared = 0;
    float loudest = 0.0f;
    float largest = 0.0f;
    int differingBlocks = 0;
    for (int block = 0; block < 120; ++block) {
        SCOPED_TRACE(block);
        const int frames = sizes[block % 9];
        EventList events;
        ParameterChanges changes;
        // One setting as each host sends it: the VST 3 value, and the VST 2
        // value of the same setting.
        const auto param = [&](ParameterIndex index, double vst3Value, float vst2Value) {
            changes.add(idOf(index), 0, vst3Value);
            vst2.plugin().setParameter(index, vst2Value);
        };
        if (block == 0) {
            param(kDelayOn, 1.0, 1.0f);
            param(kDelayTime, 3.0 / 7.0, 3.0f / 7.0f);
            param(kDelayFeedback, 0.6, 0.6f);
            param(kOsc2Waveform, 0.25, 0.25f);
            param(kOsc2Pan, 0.8, 0.8f);
            param(kFilterEgOn, 1.0, 1.0f);
        }
        if (block % 12 == 4) {
            const int stage = block / 12;
            param(kFilterPassType, (stage % 4) / 3.0, static_cast<float>(stage % 4) / 3.0f);
            param(kFilterSlopeType, ((stage / 4) % 3) / 2.0,
                  static_cast<float>((stage / 4) % 3) / 2.0f);
            param(kFilterCentreWidth, 0.25 + 0.05 * stage, static_cast<float>(0.25 + 0.05 * stage));
            param(kDelayFbMode, (stage % 3) / 2.0, static_cast<float>(stage % 3) / 2.0f);
            param(kFilterResonance, 0.1 * stage, static_cast<float>(0.1 * stage));
        }
        if (block % 5 == 1) {
            const double cutoff = 0.35 + 0.04 * (block % 13);
            param(kFilterCutoff, cutoff, static_cast<float>(cutoff));
        }
        if (block % 6 == 0) {
            const int16 key = keys[(block / 6) % 8];
            const int velocity = 40 + (block * 7) % 88;
            events.noteOn(0, key, static_cast<float>(velocity) / 127.0f);
            vst2.noteOn(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
        }
        if (block % 6 == 4) {
            const int16 key = keys[(block / 6) % 8];
            events.noteOff(0, key);
            vst2.noteOff(static_cast<std::uint8_t>(key));
        }
        const double tempo = block < 40 ? 140.0 : (block < 80 ? 163.5 : 121.0);
        context.tempo = tempo;
        vst2.setTempo(tempo);

        ASSERT_EQ(vst3.process(frames, &events, &changes, &context), kResultOk);
        context.projectTimeSamples += frames;
        vst2.renderBlock(frames);
        const auto left = vst2.left(frames);
        const auto right = vst2.right(frames);
        for (int i = 0; i < frames; ++i) {
            const auto at = static_cast<std::size_t>(i);
            largest = std::max({largest, std::abs(vst3.left[at] - left[at]),
                                std::abs(vst3.right[at] - right[at])});
            loudest = std::max(loudest, std::abs(vst3.left[at]));
        }
        const auto bytes = static_cast<std::size_t>(frames) * sizeof(float);
        if (std::memcmp(vst3.left.data(), left.data(), bytes) != 0 ||
            std::memcmp(vst3.right.data(), right.data(), bytes) != 0) {
            ++differingBlocks;
        }
        compared += static_cast<std::size_t>(frames);
    }
    std::printf("rate %g: %zu frames compared, largest difference %g\n", rate, compared,
                static_cast<double>(largest));
    EXPECT_EQ(differingBlocks, 0);
    EXPECT_EQ(largest, 0.0f);
    EXPECT_GT(compared, 100000u);
    EXPECT_GT(loudest, 0.05f); // a song, not silence
    // And both builds end at the same settings (the component's, through
    // its state in a fresh controller).
    Vst3TestHost check;
    ASSERT_EQ(check.loadState(vst3.saveState()), kResultOk);
    // A value the final filter mode leaves unused is held as last set.
    Instrument finalMode;
    for (const ParameterIndex index : restoreOrder()) {
        finalMode.setParameter(index, vst2.plugin().getParameter(index));
    }
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const Parameter& row = parameterTable[static_cast<std::size_t>(i)];
        if (row.usedInSomeModes && !finalMode.isInUse(i)) {
            continue;
        }
        const float vst2Value = vst2.plugin().getParameter(i);
        const double n = static_cast<double>(row.entries.size()) - 1.0;
        const double expected = row.kind == ParameterKind::list
                                    ? std::round(static_cast<double>(vst2Value) * n) / n
                                    : static_cast<double>(vst2Value);
        EXPECT_EQ(check.value(row.id), expected) << row.symbol;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Vst3VersusVst2, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param));
                         });

} // namespace
} // namespace quor::vst3test
