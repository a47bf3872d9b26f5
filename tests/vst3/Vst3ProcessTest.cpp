// Processing: at several rates and block sizes (1 and odd ones among them),
// notes at offsets inside blocks sound from their own frame, bit for bit as
// the core rendering with its blocks split at those frames; the tempo comes
// from the process context when it says it is valid, else it is 140.

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace quor::vst3test {
namespace {

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

struct RateCase {
    double rate;
    std::vector<int32> blocks;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << static_cast<int>(c.rate);
}

const RateCase kRateCases[] = {
    {44100.0, {512, 1, 333, 4096, 7, 1000, 64, 2049}},
    {48000.0, {1, 1, 1, 64, 511, 2049, 3, 4095}},
    {96000.0, {128, 4095, 3, 256, 1, 999, 4096}},
};

class Vst3ProcessRates : public ::testing::TestWithParam<RateCase> {};

// Each block: a note on a third of the way in, the previous note's release
// two thirds in (both at 0 in a block of one frame).
TEST_P(Vst3ProcessRates, NotesInsideBlocksEqualTheCoreSplitAtTheirFrames) {
    const RateCase& c = GetParam();
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(c.rate), kResultOk);
    // Some settings first, through the queues at frame 0 of the first block.
    ParameterChanges setup;
    setup.add(idOf(kOsc2Waveform), 0, 3.0 / 4.0);
    setup.add(idOf(kDelayOn), 0, 1.0);
    setup.add(idOf(kDelayMix), 0, 0.4);
    Instrument reference;
    reference.setSampleRate(c.rate);
    reference.setTempo(140.0);
    reference.setParameter(kOsc2Waveform, 3.0f / 4.0f);
    reference.setParameter(kDelayOn, 1.0f);
    reference.setParameter(kDelayMix, 0.4f);

    std::vector<float> refLeft(Vst3TestHost::kMaxBlock);
    std::vector<float> refRight(Vst3TestHost::kMaxBlock);
    int16 key = 40;
    float loudest = 0.0f;
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
        SCOPED_TRACE(b);
        const int32 frames = c.blocks[b];
        const int32 on = frames / 3;
        const int32 off = 2 * frames / 3;
        EventList events;
        events.noteOn(on, static_cast<int16>(key + 1), static_cast<float>(60 + b) / 127.0f);
        if (b > 0) {
            events.noteOff(off, key);
        }
        ASSERT_EQ(host.process(frames, &events, b == 0 ? &setup : nullptr), kResultOk);

        // The core: render up to each event's frame, apply it, go on.
        int32 at = 0;
        const auto renderTo = [&](int32 frame) {
            reference.render(refLeft.data() + at, refRight.data() + at, frame - at);
            at = frame;
        };
        renderTo(on);
        reference.processMidi(0x90, static_cast<std::uint8_t>(key + 1),
                              static_cast<std::uint8_t>(60 + b));
        if (b > 0) {
            renderTo(off);
            reference.processMidi(0x80, static_cast<std::uint8_t>(key), 0);
        }
        renderTo(frames);
        const auto bytes = static_cast<std::size_t>(frames) * sizeof(float);
        ASSERT_EQ(std::memcmp(host.left.data(), refLeft.data(), bytes), 0);
        ASSERT_EQ(std::memcmp(host.right.data(), refRight.data(), bytes), 0);
        // Silent before the first note's frame.
        if (b == 0) {
            for (int32 i = 0; i < on; ++i) {
                ASSERT_EQ(host.left[static_cast<std::size_t>(i)], 0.0f) << i;
            }
        }
        for (int32 i = 0; i < frames; ++i) {
            loudest = std::max(loudest, std::abs(host.left[static_cast<std::size_t>(i)]));
        }
        ++key;
    }
    EXPECT_GT(loudest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Rates, Vst3ProcessRates, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.rate));
                         });

// The tempo a host reports, and what plays without one. The delay's time
// follows the tempo, so the delay's echo tells them apart.
struct TempoCase {
    const char* name;
    bool context;
    bool valid;
    double tempo;
    double heard; // what the core must be given to sound the same
};

void PrintTo(const TempoCase& c, std::ostream* out) {
    *out << c.name;
}

const TempoCase kTempoCases[] = {
    {"ValidTempo", true, true, 97.5, 97.5},
    {"AnotherValidTempo", true, true, 163.0, 163.0},
    {"TempoNotMarkedValid", true, false, 97.5, 140.0},
    {"NoContext", false, false, 0.0, 140.0},
};

class Vst3ProcessTempo : public ::testing::TestWithParam<TempoCase> {};

std::vector<float> renderCore(double tempo) {
    Instrument core;
    core.setSampleRate(44100.0);
    core.setTempo(tempo);
    core.setParameter(kDelayOn, 1.0f);
    core.setParameter(kDelayMix, 0.5f);
    core.setParameter(kDelayTime, 0.0f);
    core.processMidi(0x90, 60, 100);
    std::vector<float> out;
    std::vector<float> l(1024), r(1024);
    for (int i = 0; i < 24; ++i) {
        if (i == 1) {
            core.processMidi(0x80, 60, 0);
        }
        core.render(l.data(), r.data(), 1024);
        out.insert(out.end(), l.begin(), l.end());
    }
    return out;
}

TEST_P(Vst3ProcessTempo, FromTheContextWhenValidElse140) {
    const TempoCase& c = GetParam();
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(44100.0), kResultOk);
    ParameterChanges changes;
    changes.add(idOf(kDelayOn), 0, 1.0);
    changes.add(idOf(kDelayMix), 0, 0.5);
    changes.add(idOf(kDelayTime), 0, 0.0);
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | (c.valid ? ProcessContext::kTempoValid : 0u);
    context.sampleRate = 44100.0;
    context.tempo = c.tempo;
    std::vector<float> out;
    for (int i = 0; i < 24; ++i) {
        EventList events;
        if (i == 0) {
            events.noteOn(0, 60, 100.0f / 127.0f);
        } else if (i == 1) {
            events.noteOff(0, 60);
        }
        ASSERT_EQ(host.process(1024, &events, i == 0 ? &changes : nullptr,
                               c.context ? &context : nullptr),
                  kResultOk);
        context.projectTimeSamples += 1024;
        out.insert(out.end(), host.left.begin(), host.left.begin() + 1024);
    }
    EXPECT_TRUE(out == renderCore(c.heard));
    // And the tempo matters: another one sounds different.
    EXPECT_FALSE(out == renderCore(c.heard == 140.0 ? 90.0 : 140.0));
}

INSTANTIATE_TEST_SUITE_P(Tempo, Vst3ProcessTempo, ::testing::ValuesIn(kTempoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hosts turn processing off and on, change the rate between, and call
// process with nothing to do (a flush of parameters).
TEST(Vst3Process, RestartsAtAnotherRateAndTakesEmptyBlocks) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(44100.0), kResultOk);
    EventList events;
    ASSERT_EQ(host.process(512, &events), kResultOk);
    host.stop();
    ASSERT_EQ(host.start(96000.0), kResultOk);
    ParameterChanges changes;
    changes.add(idOf(kFilterCutoff), 0, 0.25);
    // Zero samples: the change is taken, nothing is written.
    host.left[0] = 7.0f;
    ASSERT_EQ(host.process(0, nullptr, &changes), kResultOk);
    EXPECT_EQ(host.left[0], 7.0f);
    events.clear();
    events.noteOn(10, 45, 1.0f);
    ASSERT_EQ(host.process(300, &events), kResultOk);

    // The core through the same calls.
    Instrument reference;
    reference.setSampleRate(44100.0);
    reference.setTempo(140.0);
    std::vector<float> l(512), r(512);
    reference.render(l.data(), r.data(), 512);
    reference.setSampleRate(96000.0);
    reference.setParameter(kFilterCutoff, 0.25f);
    reference.render(l.data(), r.data(), 10);
    reference.processMidi(0x90, 45, 127);
    reference.render(l.data() + 10, r.data() + 10, 290);
    EXPECT_EQ(std::memcmp(host.left.data(), l.data(), 300 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(host.right.data(), r.data(), 300 * sizeof(float)), 0);
}

} // namespace
} // namespace quor::vst3test
