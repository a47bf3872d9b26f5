// process() keeps the VST 2 build's real-time rules: no heap allocation and no
// lock on the audio thread, whatever the block's events (notes, MIDI,
// parameter moves that rename parameters and ask for a rescan, transport).
// The probe of the validation suite counts inside the loaded module.

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/validation/AudioThreadProbe.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace quor::claptest {
namespace {

using validation::AudioCallCounts;
using validation::AudioThreadProbe;
using validation::countDuring;

clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

TEST(ClapRealTime, ProcessNeitherAllocatesNorLocks) {
    if (!AudioThreadProbe::seesAllocations()) {
        GTEST_SKIP() << "this build cannot see allocations";
    }
    ClapTestHost host;
    ASSERT_TRUE(host.activate(48000.0));
    ASSERT_TRUE(host.startProcessing());
    clap_event_transport transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    transport.tempo = 60.0; // the slowest first: the delay line has its length from here on

    // Every list made before the probe opens.
    std::vector<std::unique_ptr<EventList>> blocks;
    for (int b = 0; b < 24; ++b) {
        auto events = std::make_unique<EventList>();
        events->noteOn(static_cast<std::uint32_t>(b * 7), static_cast<std::int16_t>(40 + b));
        events->param(10, idOf(kFilterPassType), b % 4);
        events->param(11, idOf(kFilterSlopeType), b % 3);
        events->param(12, idOf(kFilterCutoff), 0.1 + 0.03 * b);
        events->param(13, idOf(kDelayOn), 1.0);
        events->param(14, idOf(kDelayTime), 7.0);
        events->param(15, 9999, 0.5);
        events->midi(20, 0x80, static_cast<std::uint8_t>(40 + b), 0);
        events->tempo(30, 60.0 + b);
        events->choke(200, -1);
        blocks.push_back(std::move(events));
    }
    host.process(256, *blocks[0], &transport); // the first block may size the delay
    for (const auto& events : blocks) {
        const AudioCallCounts counts = countDuring([&] { host.process(256, *events, &transport); });
        EXPECT_EQ(counts.allocations, 0u);
        if (AudioThreadProbe::seesLocks()) {
            EXPECT_EQ(counts.locks, 0u);
        }
    }
    EXPECT_GT(host.callbackRequests, 0); // the renames were handed to the main thread
}

// Negative control: the probe sees the module allocate, where the engine
// does (a tempo drop with a long delay grows the line, as in the VST 2 build).
TEST(ClapRealTime, ProbeSeesTheModulesAllocations) {
    if (!AudioThreadProbe::seesAllocations()) {
        GTEST_SKIP() << "this build cannot see allocations";
    }
    ClapTestHost host;
    ASSERT_TRUE(host.activate(48000.0));
    ASSERT_TRUE(host.startProcessing());
    EventList events;
    events.param(0, idOf(kDelayOn), 1.0);
    events.param(0, idOf(kDelayTime), 7.0);
    events.noteOn(0, 60);
    host.process(256, events);
    EventList slower;
    slower.tempo(0, 30.0);
    EXPECT_GE(countDuring([&] { host.process(256, slower); }).allocations, 1u);
}

} // namespace
} // namespace quor::claptest
