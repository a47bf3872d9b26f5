// The two builds side by side: Quor.clap and the VST 2 build's Quor.so, both
// loaded from disk and driven through their binary interfaces with the same
// song (notes, parameter moves, tempo changes, every event at a block
// start, blocks of changing size). Every sample of every block must have
// the same bits.

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/validation/HostedQuor.h"

#include "core/Instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace quor::claptest {
namespace {

clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

TEST(ClapVersusVst2, SameSongSameBits) {
    constexpr double kRate = 48000.0;
    ClapTestHost clap;
    ASSERT_TRUE(clap.activate(kRate));
    ASSERT_TRUE(clap.startProcessing());
    validation::HostedQuor vst2(kRate);

    clap_event_transport transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
    const int sizes[] = {256, 17, 1024, 4096, 1, 500, 64, 2000, 333};
    const std::int16_t keys[] = {36, 43, 48, 55, 60, 41, 53, 65};
    std::size_t compared = 0;
    float loudest = 0.0f;
    for (int block = 0; block < 120; ++block) {
        SCOPED_TRACE(block);
        const int frames = sizes[block % 9];
        EventList events;
        // A parameter as each host sends it: the CLAP value, and the VST 2
        // normalised value of the same setting.
        const auto param = [&](ParameterIndex index, double clapValue, float vst2Value) {
            events.param(0, idOf(index), clapValue);
            vst2.plugin().setParameter(index, vst2Value);
        };
        if (block == 0) {
            param(kDelayOn, 1.0, 1.0f);
            param(kDelayTime, 3.0, 3.0f / 7.0f);
            param(kDelayFeedback, 0.6, 0.6f);
            param(kOsc2Waveform, 1.0, 0.25f);
            param(kOsc2Pan, 0.8, 0.8f);
            param(kFilterEgOn, 1.0, 1.0f);
        }
        if (block % 12 == 4) {
            const int stage = block / 12;
            param(kFilterPassType, stage % 4, static_cast<float>(stage % 4) / 3.0f);
            param(kFilterSlopeType, (stage / 4) % 3, static_cast<float>((stage / 4) % 3) / 2.0f);
            param(kFilterCentreWidth, 0.25 + 0.05 * stage, static_cast<float>(0.25 + 0.05 * stage));
            param(kDelayFbMode, stage % 3, static_cast<float>(stage % 3) / 2.0f);
            param(kFilterResonance, 0.1 * stage, static_cast<float>(0.1 * stage));
        }
        if (block % 5 == 1) {
            const double cutoff = 0.35 + 0.04 * (block % 13);
            param(kFilterCutoff, cutoff, static_cast<float>(cutoff));
        }
        if (block % 6 == 0) {
            const std::int16_t key = keys[(block / 6) % 8];
            const int velocity = 40 + (block * 7) % 88;
            events.noteOn(0, key, velocity / 127.0);
            vst2.noteOn(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
        }
        if (block % 6 == 4) {
            const std::int16_t key = keys[(block / 6) % 8];
            events.noteOff(0, key);
            vst2.noteOff(static_cast<std::uint8_t>(key));
        }
        const double tempo = block < 40 ? 140.0 : (block < 80 ? 163.5 : 121.0);
        transport.tempo = tempo;
        vst2.setTempo(tempo);

        clap.process(static_cast<std::uint32_t>(frames), events, &transport);
        vst2.renderBlock(frames);
        const auto bytes = static_cast<std::size_t>(frames) * sizeof(float);
        ASSERT_EQ(std::memcmp(clap.left.data(), vst2.left(frames).data(), bytes), 0);
        ASSERT_EQ(std::memcmp(clap.right.data(), vst2.right(frames).data(), bytes), 0);
        compared += static_cast<std::size_t>(frames);
        for (int i = 0; i < frames; ++i) {
            loudest = std::max(loudest, std::abs(clap.left[static_cast<std::size_t>(i)]));
        }
    }
    EXPECT_GT(compared, 100000u);
    EXPECT_GT(loudest, 0.05f); // a song, not silence
    // And the two builds read every parameter back as the same setting.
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
        const double expected = row.kind == ParameterKind::list
                                    ? std::round(static_cast<double>(vst2Value) *
                                                 static_cast<double>(row.entries.size() - 1))
                                    : static_cast<double>(vst2Value);
        EXPECT_EQ(clap.value(row.id), expected) << row.symbol;
    }
}

} // namespace
} // namespace quor::claptest
