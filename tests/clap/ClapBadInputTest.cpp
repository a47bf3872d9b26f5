// What a careless or hostile host sends: unknown ids, NaN and infinite
// values, events out of order, beyond the block or cut short, foreign event
// spaces, null buffers and lists. The output stays finite and nothing breaks.

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace quor::claptest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(const ClapTestHost& host, std::uint32_t frames) {
    for (std::uint32_t i = 0; i < frames; ++i) {
        if (!std::isfinite(host.left[i]) || !std::isfinite(host.right[i])) {
            return false;
        }
    }
    return true;
}

TEST(ClapBadInput, OutputStaysFinite) {
    ClapTestHost host;
    ASSERT_TRUE(host.activate());
    ASSERT_TRUE(host.startProcessing());
    EventList events;
    events.noteOn(0, 60, 1.0);
    events.param(5, 9999, 0.5);
    events.param(6, CLAP_INVALID_ID, 0.5);
    for (const Parameter& row : parameterTable) {
        events.param(10, row.id, kNaN);
        events.param(11, row.id, kInf);
        events.param(12, row.id, -kInf);
        events.param(13, row.id, 1e300);
        events.param(14, row.id, -1e300);
    }
    events.param(15, parameterTable[kMainAmp].id, 0.625);
    events.noteOn(400, 62, kNaN);
    events.noteOn(300, 200, 0.5); // no such key, and out of order
    events.noteOn(301, -1, 0.5);
    events.noteOn(302, 64, -5.0);
    events.noteOff(303, -7);
    events.midi(100000, 0x90, 0xFF, 0xFF); // beyond the block
    events.tempo(20, kNaN);
    events.tempo(21, -3.0);
    events.tempo(22, 0.0);
    events.tempo(23, kInf);
    // Cut short: a param event whose size says it is only a header.
    clap_event_param_value shortEvent{};
    shortEvent.header = {sizeof(clap_event_header), 30, CLAP_CORE_EVENT_SPACE_ID,
                         CLAP_EVENT_PARAM_VALUE, 0};
    shortEvent.param_id = parameterTable[kMainAmp].id;
    shortEvent.value = 0.0;
    events.add(shortEvent);
    // Another event space, and types we do not handle.
    clap_event_param_value foreign{};
    foreign.header = {sizeof foreign, 31, 77, CLAP_EVENT_PARAM_VALUE, 0};
    foreign.param_id = parameterTable[kMainAmp].id;
    events.add(foreign);
    clap_event_header odd{sizeof(clap_event_header), 32, CLAP_CORE_EVENT_SPACE_ID, 4000, 0};
    events.add(odd);
    clap_event_param_gesture gesture{};
    gesture.header = {sizeof gesture, 33, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN,
                      0};
    events.add(gesture);
    clap_event_transport badTransport{};
    badTransport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    badTransport.tempo = kNaN;

    for (int i = 0; i < 30; ++i) {
        host.process(512, events, &badTransport);
        ASSERT_TRUE(finite(host, 512)) << "block " << i;
    }
    // The main amp's short and foreign events changed nothing.
    EXPECT_EQ(host.value(parameterTable[kMainAmp].id), 0.625);
    // Every value reads back inside its range.
    for (std::uint32_t i = 0; i < kNumParams; ++i) {
        clap_param_info info{};
        ASSERT_TRUE(host.params->get_info(&host.plugin(), i, &info));
        const double v = host.value(info.id);
        EXPECT_TRUE(v >= info.min_value && v <= info.max_value) << info.name << " " << v;
    }
}

TEST(ClapBadInput, NullBuffersAndLists) {
    ClapTestHost host;
    ASSERT_TRUE(host.activate());
    ASSERT_TRUE(host.startProcessing());
    const clap_plugin* p = &host.plugin();
    EventList events;
    events.noteOn(0, 60);
    host.withBuffers = false;
    EXPECT_EQ(host.process(256, events), CLAP_PROCESS_CONTINUE);
    host.withBuffers = true;

    clap_process block{};
    block.frames_count = 128;
    EXPECT_EQ(p->process(p, &block), CLAP_PROCESS_CONTINUE); // no outputs, no events at all
    clap_audio_buffer mono{};
    float* one[1] = {host.left.data()};
    mono.data32 = one;
    mono.channel_count = 1;
    block.audio_outputs = &mono;
    block.audio_outputs_count = 1;
    EXPECT_EQ(p->process(p, &block), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(std::isfinite(host.left[0]));
    clap_input_events broken{nullptr, nullptr, nullptr};
    block.in_events = &broken;
    clap_output_events brokenOut{nullptr, nullptr};
    block.out_events = &brokenOut;
    EXPECT_EQ(p->process(p, &block), CLAP_PROCESS_CONTINUE);
    clap_input_events nullEvents{nullptr,
                                 [](const clap_input_events*) -> std::uint32_t { return 5; },
                                 [](const clap_input_events*,
                                    std::uint32_t) -> const clap_event_header* { return nullptr; }};
    block.in_events = &nullEvents;
    EXPECT_EQ(p->process(p, &block), CLAP_PROCESS_CONTINUE);

    // And it still plays.
    host.process(512, events);
    bool sound = false;
    for (std::uint32_t i = 0; i < 512; ++i) {
        sound = sound || host.left[i] != 0.0f;
    }
    EXPECT_TRUE(sound);
    EXPECT_TRUE(finite(host, 512));
}

} // namespace
} // namespace quor::claptest
