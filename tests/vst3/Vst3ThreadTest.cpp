// The audio thread and the main thread at once, as a VST 3 host runs them:
// blocks with notes and parameter queues on one; on the other the user's
// edits (the controller told, the next block's queue filled through a
// lock-free hand-over of the host's own), the editor's view made, parameter
// infos, values and texts, and the component's state saved and restored.
// Nothing may race (the ThreadSanitizer run takes this test by its name),
// and the output stays finite.

#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace quor::vst3test {
namespace {

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

TEST(Vst3Threads, EditsFromTheMainThreadWhileTheAudioThreadRenders) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(48000.0), kResultOk);
    const std::vector<std::uint8_t> saved = host.saveState();
    // The editor's view, not attached (the test runs without a display).
    Ref<IPlugView> view(host.controller()->createView(kEditor));

    // The host's hand-over of edits to the audio thread: one slot per
    // parameter, the latest value wins (as hosts coalesce automation).
    std::array<std::atomic<double>, kNumParams> pending;
    for (auto& slot : pending) {
        slot = -1.0;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> rendered{0};
    std::thread audio([&] {
        std::vector<std::unique_ptr<EventList>> notes;
        for (int b = 0; b < 16; ++b) {
            auto events = std::make_unique<EventList>();
            events->noteOn(b, static_cast<int16>(48 + b));
            events->noteOff(100, static_cast<int16>(48 + b));
            notes.push_back(std::move(events));
        }
        ParameterChanges changes;
        ProcessContext context{};
        context.state = ProcessContext::kTempoValid;
        context.tempo = 120.0;
        while (!stop.load()) {
            for (const auto& events : notes) {
                changes.clear();
                for (std::size_t i = 0; i < pending.size(); ++i) {
                    const double v = pending[i].exchange(-1.0);
                    if (v >= 0.0) {
                        changes.add(parameterTable[i].id, 5, v);
                    }
                }
                host.process(128, events.get(), &changes, &context);
                for (int32 i = 0; i < 128; ++i) {
                    if (!std::isfinite(host.left[static_cast<std::size_t>(i)]) ||
                        !std::isfinite(host.right[static_cast<std::size_t>(i)])) {
                        finite = false;
                    }
                }
            }
            ++rendered;
        }
    });

    for (int round = 0; round < 300 || rendered.load() < 3; ++round) {
        const auto index = static_cast<std::int32_t>(round % kNumParams);
        const auto edited = static_cast<ParameterIndex>((round * 7) % kNumParams);
        const double value = ((round * 13) % 17) / 16.0;
        host.controller()->setParamNormalized(idOf(edited), value);
        pending[static_cast<std::size_t>(edited)] = value;
        host.controller()->setParamNormalized(idOf(kFilterPassType), (round % 4) / 3.0);
        pending[kFilterPassType] = (round % 4) / 3.0;
        EXPECT_NE(host.title(index), "<none>");
        const ParamID id = parameterTable[static_cast<std::size_t>(index)].id;
        EXPECT_NE(host.text(id, host.value(id)), "<none>");
        if (round % 25 == 0) {
            EXPECT_FALSE(host.saveState().empty());
            EXPECT_EQ(host.loadState(saved), kResultOk);
        }
    }
    stop = true;
    audio.join();
    view.reset();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(rendered.load(), 3);
}

} // namespace
} // namespace quor::vst3test
