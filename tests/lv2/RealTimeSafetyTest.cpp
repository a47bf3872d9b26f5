// run() allocates nothing and takes no lock, whatever the run brings: notes,
// tempo, port changes, a change of the filter's mode. The one allocation the
// engine allows itself, as in the VST 2 build, is the delay line's growth
// when the tempo falls below every tempo before (tests/validation).

#include "Lv2TestHost.h"

#include "tests/validation/AudioThreadProbe.h"

#include <gtest/gtest.h>

namespace quor::lv2::test {
namespace {

using validation::AudioThreadProbe;
using validation::countDuring;

TEST(Lv2RealTimeSafety, RunAllocatesNothingAndTakesNoLock) {
    if (!AudioThreadProbe::seesAllocations() || !AudioThreadProbe::seesLocks()) {
        GTEST_SKIP() << "this build cannot see allocations and locks";
    }
    Lv2TestHost host;
    // The first run applies every port; the slowest tempo to come sizes the
    // delay line.
    host.tempo(0, 60.0f);
    host.runInPlace(512);
    const auto counts = countDuring([&host] {
        for (int i = 0; i < 16; ++i) {
            host.noteOn(static_cast<std::uint32_t>(i * 17), static_cast<std::uint8_t>(48 + i));
            host.tempo(100, 90.0f + static_cast<float>(i));
            host.setPort(kFilterPassType, static_cast<float>(i % 4));
            host.setPort(kFilterCutoff, static_cast<float>(i) / 16.0f);
            host.setPort(kDelayOn, static_cast<float>(i % 2));
            host.setPort(kDelayTime, static_cast<float>(i % 8));
            host.noteOff(400, static_cast<std::uint8_t>(48 + i));
            host.runInPlace(512);
        }
    });
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
}

} // namespace
} // namespace quor::lv2::test
