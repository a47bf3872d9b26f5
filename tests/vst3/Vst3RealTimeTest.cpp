// process() keeps the VST 2 build's real-time rules: no heap allocation and
// no lock on the audio thread, whatever the block holds (notes at offsets,
// queues with several points, pass-type changes that rename parameters, a
// process context). The probe of the validation suite counts inside the
// loaded module; the host's own lists are made before it opens.

#include "core/ParameterTable.h"
#include "tests/validation/AudioThreadProbe.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quor::vst3test {
namespace {

using validation::AudioCallCounts;
using validation::AudioThreadProbe;
using validation::countDuring;

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

TEST(Vst3RealTime, ProcessNeitherAllocatesNorLocks) {
    if (!AudioThreadProbe::seesAllocations()) {
        GTEST_SKIP() << "this build cannot see allocations";
    }
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(48000.0), kResultOk);
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    context.tempo = 60.0; // the slowest first: the delay line has its length from here on

    struct Block {
        EventList events;
        ParameterChanges changes;
    };
    std::vector<std::unique_ptr<Block>> blocks;
    for (int b = 0; b < 24; ++b) {
        auto block = std::make_unique<Block>();
        block->events.noteOn(b * 7, static_cast<int16>(40 + b));
        block->events.noteOff(200, static_cast<int16>(40 + b));
        block->changes.add(idOf(kFilterPassType), 10, (b % 4) / 3.0);
        block->changes.add(idOf(kFilterPassType), 120, ((b + 1) % 4) / 3.0);
        block->changes.add(idOf(kFilterSlopeType), 11, (b % 3) / 2.0);
        for (int32 p = 0; p < 8; ++p) {
            block->changes.add(idOf(kFilterCutoff), 12 + p * 30, 0.1 + 0.03 * (b + p));
        }
        block->changes.add(idOf(kDelayOn), 13, 1.0);
        block->changes.add(idOf(kDelayTime), 14, 1.0);
        block->changes.add(9999, 15, 0.5);
        blocks.push_back(std::move(block));
    }
    host.process(256, &blocks[0]->events, &blocks[0]->changes, &context); // may size the delay
    for (const auto& block : blocks) {
        const AudioCallCounts counts =
            countDuring([&] { host.process(256, &block->events, &block->changes, &context); });
        EXPECT_EQ(counts.allocations, 0u);
        if (AudioThreadProbe::seesLocks()) {
            EXPECT_EQ(counts.locks, 0u);
        }
        context.tempo += 1.0;
    }
}

// Negative control: the probe sees the module allocate where the engine
// does (a tempo drop with a long delay grows the line, as in the VST 2 build).
TEST(Vst3RealTime, ProbeSeesTheModulesAllocations) {
    if (!AudioThreadProbe::seesAllocations()) {
        GTEST_SKIP() << "this build cannot see allocations";
    }
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(48000.0), kResultOk);
    ParameterChanges changes;
    changes.add(idOf(kDelayOn), 0, 1.0);
    changes.add(idOf(kDelayTime), 0, 1.0);
    EventList events;
    events.noteOn(0, 60);
    host.process(256, &events, &changes);
    ProcessContext slower{};
    slower.state = ProcessContext::kTempoValid;
    slower.tempo = 30.0;
    EXPECT_GE(countDuring([&] { host.process(256, nullptr, nullptr, &slower); }).allocations, 1u);
}

} // namespace
} // namespace quor::vst3test
