// Bit-exact regression of the filter played directly, each stream reduced to
// a 64-bit FNV-1a hash over the output bits. The hashes were recorded from the
// straightforward scalar filter; any later change to its processing must
// reproduce every output bit.

#include "common/DenormalGuard.h"
#include "filter/Filter.h"
#include "tests/common/RenderHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace quor {
namespace {

constexpr std::uint32_t kRate = 44100;

// The engine never hands its filter a non-finite sample nor drives it into
// overflow, so the filter is also played directly: noise with non-finite
// samples and a stretch of enormous ones, a cutoff redesigned on every sample,
// then held, then stepped, absurd rates, and clears asked for mid-stream.
struct FilterScenario {
    const char* name;
    PassType passType;
    SlopeType slope;
    std::uint64_t hash;
};

void PrintTo(const FilterScenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

constexpr int kFilterFrames = 60000;

// A fixed linear congruential sequence, so every run feeds the same bits.
class Noise {
public:
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state = 12345u;
};

StereoFrame filterInput(int n, Noise& noise) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float left = noise.next();
    const float right = noise.next();
    switch (n) {
    case 1000:
        return {kNaN, right};
    case 2000:
        return {left, kInf};
    case 3000:
        return {-kInf, -kInf};
    default:
        break;
    }
    const float gain = (n >= 25000 && n < 26000) ? 1e38f : 1.0f;
    return {left * gain, right * gain};
}

void steerFilter(Filter& filter, const FilterScenario& s, int n) {
    if (n < 20000) {
        filter.setCutoff(20.0f + static_cast<float>(n) * 0.9f);
    } else if (n >= 30000 && n % 64 == 0) {
        filter.setCutoff(static_cast<float>((n / 64) % 300) * 70.0f);
    }
    switch (n) {
    case 35000:
        filter.setSampleRate(8000);
        break;
    case 40000:
        filter.setResonance(0.5f);
        filter.setCentreWidth(9000.0f);
        filter.setPoleRadius(0.2f);
        break;
    case 45000:
        filter.setOn(false);
        filter.setOn(true);
        break;
    case 50000:
        filter.setPassType(s.passType);
        break;
    case 55000:
        filter.setSampleRate(1);
        break;
    default:
        break;
    }
}

std::uint64_t renderFilter(const FilterScenario& s) {
    const DenormalGuard guard;
    auto filter = std::make_unique<Filter>();
    filter->setSampleRate(kRate);
    filter->setOn(true);
    filter->setPassType(s.passType);
    filter->setSlopeType(s.slope);
    filter->setResonance(1.0f);
    filter->setCentreWidth(300.0f);
    filter->setPoleRadius(0.99f);
    filter->setCutoff(1000.0f);
    Noise noise;
    Fnv1a hash;
    for (int n = 0; n < kFilterFrames; ++n) {
        steerFilter(*filter, s, n);
        const StereoFrame frame = filter->process(filterInput(n, noise));
        hash.add(frame.left);
        hash.add(frame.right);
    }
    return hash.value();
}

// clang-format off
const FilterScenario kFilterScenarios[] = {
    {"Low1", kPassLow, 0, 0xedcfd11547c4068d}, {"Low2", kPassLow, 1, 0x91334528ad168993},
    {"Low4", kPassLow, 2, 0xb45eba67ff0ca09a}, {"High1", kPassHigh, 0, 0xe14afa1bf24e3160},
    {"High2", kPassHigh, 1, 0x806f00152d1ea507}, {"High4", kPassHigh, 2, 0xfa44b96d2e538b50},
    {"Band1", kPassBand, 0, 0x6720763870074c0c}, {"Band2", kPassBand, 1, 0xf73ee18f4a7c5971},
    {"Band4", kPassBand, 2, 0xeac7fee804253e44}, {"Notch1", kPassNotch, 0, 0x08bbcea2ce9318fb},
    {"Notch2", kPassNotch, 1, 0x093b95d4adbeb353}, {"Notch4", kPassNotch, 2, 0x43a78ea7ddc8c9fb},
    {"LowUnknownSlope", kPassLow, 3, 0xedcfd11547c4068d}, {"UnknownPass", 4, 1, 0x4087395199791f25},
};
// clang-format on

class FilterRenderHashTest : public testing::TestWithParam<FilterScenario> {};

TEST_P(FilterRenderHashTest, EveryOutputBitIsAsRecorded) {
    const std::uint64_t hash = renderFilter(GetParam());
    EXPECT_EQ(hash, GetParam().hash) << GetParam().name << " now hashes to " << hashText(hash);
}

INSTANTIATE_TEST_SUITE_P(Streams, FilterRenderHashTest, testing::ValuesIn(kFilterScenarios),
                         [](const testing::TestParamInfo<FilterScenario>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quor
