// Host automation on a second thread while the audio thread renders: built to
// run under ThreadSanitizer (-DQUOR_SANITIZE=thread), where any data race
// fails the test.

#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace quor::test {
namespace {

TEST(PluginThread, AutomationOnAnotherThreadRacesNothingAndKeepsTheOutputFinite) {
    TestHost host;
    ASSERT_NE(host.load(), nullptr);
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(vst::effMainsChanged, 0, 1);

    std::atomic<bool> rendering{true};
    std::thread automation([&] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        int rounds = 0;
        // At least a few rounds, and on until the audio side is done.
        while (rendering.load() || rounds < 20) {
            for (std::int32_t index = 0; index < kNumParams; ++index) {
                host.setParameter(index, value(random));
                host.getParameter(index);
                host.display(index);
                host.name(index);
                host.label(index);
            }
            std::array<char, 64> text{};
            host.plugin().getReadoutText(kFilterCentreWidth, text.data());
            host.plugin().isResonanceInUse();
            ++rounds;
        }
    });

    bool finite = true;
    for (int block = 0; block < 400 && finite; ++block) {
        if (block % 10 == 0) {
            host.setTime(60.0 + 23.7 * static_cast<double>(block % 9), vst::kVstTempoValid);
        }
        if (block % 25 == 0) {
            auto on = midiEvent(0x90, static_cast<std::uint8_t>(48 + block % 24), 110);
            host.sendEvents({reinterpret_cast<vst::VstEvent*>(&on)});
        } else if (block % 25 == 15) {
            auto off = midiEvent(0x80, static_cast<std::uint8_t>(48 + (block - 15) % 24), 0);
            host.sendEvents({reinterpret_cast<vst::VstEvent*>(&off)});
        }
        host.process(128);
        // Hosts read values back on their audio thread too.
        for (std::int32_t index = 0; index < kNumParams; ++index) {
            host.getParameter(index);
        }
        for (std::size_t i = 0; i < host.left.size(); ++i) {
            finite = finite && std::isfinite(host.left[i]) && std::isfinite(host.right[i]);
        }
    }
    rendering = false;
    automation.join();
    EXPECT_TRUE(finite);
}

} // namespace
} // namespace quor::test
