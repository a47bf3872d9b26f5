// The audio thread and the main thread at once, as a host runs them: blocks
// with notes and parameter moves (renaming parameters, so rescans are handed
// over) on one; on the other the host's timer ticking the editor, its
// callbacks, parameter info, values and texts, and state saved and loaded.
// Nothing may race (the ThreadSanitizer run takes this test by its name),
// and the output stays finite.

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>

namespace quor::claptest {
namespace {

clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

TEST(ClapThreads, AudioAndMainThreadsTogether) {
    ClapTestHost host(ClapTestHost::Options{true, true});
    const clap_plugin* p = &host.plugin();
    ASSERT_TRUE(host.activate(48000.0));
    ASSERT_TRUE(host.startProcessing());
    // The editor, offscreen (no parent window), ticked by the host's timer.
    ASSERT_TRUE(host.gui->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_EQ(host.timers.size(), 1u);
    const clap_id timer = host.timers[0];
    const std::vector<std::uint8_t> saved = host.save();

    std::vector<std::unique_ptr<EventList>> blocks;
    for (int b = 0; b < 16; ++b) {
        auto events = std::make_unique<EventList>();
        events->noteOn(static_cast<std::uint32_t>(b), static_cast<std::int16_t>(48 + b));
        events->param(5, idOf(kFilterPassType), b % 4);
        events->param(6, idOf(kFilterCutoff), 0.2 + 0.05 * b);
        events->param(7, idOf(kDelayFbDamp), (b % 3) * 0.4);
        events->param(8, idOf(kOsc1Waveform), b % 5);
        events->noteOff(100, static_cast<std::int16_t>(48 + b));
        blocks.push_back(std::move(events));
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> rendered{0};
    std::thread audio([&] {
        while (!stop.load()) {
            for (const auto& events : blocks) {
                host.process(128, *events);
                for (std::uint32_t i = 0; i < 128; ++i) {
                    if (!std::isfinite(host.left[i]) || !std::isfinite(host.right[i])) {
                        finite = false;
                    }
                }
            }
            ++rendered;
        }
    });

    for (int round = 0; round < 150 || rendered.load() < 3; ++round) {
        host.timerSupport->on_timer(p, timer);
        host.runCallbacks();
        const std::uint32_t index = static_cast<std::uint32_t>(round) % kNumParams;
        EXPECT_NE(host.name(index), "<none>");
        const clap_id id = parameterTable[index].id;
        const double value = host.value(id);
        EXPECT_NE(host.text(id, value), "<none>");
        if (round % 25 == 0) {
            EXPECT_FALSE(host.save().empty());
            EXPECT_TRUE(host.load(saved));
        }
    }
    stop = true;
    audio.join();
    host.runCallbacks();
    host.gui->destroy(p);
    EXPECT_TRUE(finite.load());
    EXPECT_GT(host.callbackRequests.load(), 0);
    EXPECT_FALSE(host.rescans.empty());
}

} // namespace
} // namespace quor::claptest
