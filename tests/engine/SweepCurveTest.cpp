#include "engine/SweepCurve.h"

#include "common/DenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace quor {
namespace {

// Every float from 0 to 1 whose bit pattern is a multiple of the stride,
// with 1 itself: levels of every size, the tiny ones included.
std::vector<float> levelGrid(std::uint32_t stride) {
    std::vector<float> levels;
    const auto top = std::bit_cast<std::uint32_t>(1.0f);
    for (std::uint32_t bits = 0; bits < top; bits += stride) {
        levels.push_back(std::bit_cast<float>(bits));
    }
    levels.push_back(1.0f);
    return levels;
}

std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

// The guard rests on the polynomial staying well inside the bound it
// claims; a coefficient or step gone wrong shows here first.
TEST(SweepCurveTest, ThePolynomialPowerStaysWellInsideItsBound) {
    const double kSweepLog = std::log10(2.0);
    double worst = 0.0;
    for (const float level : levelGrid(4099)) {
        const double library = std::pow(10.0, static_cast<double>(level) * kSweepLog);
        worst = std::max(worst, std::abs(SweepCurve::approximatePower(level) - library));
    }
    EXPECT_LT(worst, SweepCurve::kPowerBound / 3.0);
}

// The same floats as the library's power for every level on a fine grid,
// whatever the block's length and its parity, with and without the
// rendering's flush-to-zero state.
TEST(SweepCurveTest, FillGivesTheLibrarysCurveBitForBit) {
    const std::vector<float> levels = levelGrid(97);
    std::vector<float> curves(levels.size());
    for (const bool flushing : {false, true}) {
        const std::optional<DenormalGuard> guard =
            flushing ? std::make_optional<DenormalGuard>() : std::nullopt;
        SweepCurve::fill(levels.data(), curves.data(), static_cast<std::int32_t>(levels.size()));
        std::size_t differences = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            differences += bitsOf(curves[i]) != bitsOf(SweepCurve::exact(levels[i])) ? 1 : 0;
        }
        EXPECT_EQ(differences, 0u) << "flushing " << flushing;
    }
}

// Levels the envelope never gives still get the library's answer: the
// polynomial's bound covers only 0 to 1.
TEST(SweepCurveTest, LevelsOutsideTheRangeTakeTheLibrarysAnswer) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<float> levels = {-0.0f, -1e-30f, -0.5f, 1.0000001f, 3.0f,
                                       1e30f, kInf,    -kInf, kNaN};
    std::vector<float> curves(levels.size());
    SweepCurve::fill(levels.data(), curves.data(), static_cast<std::int32_t>(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(bitsOf(curves[i]), bitsOf(SweepCurve::exact(levels[i]))) << levels[i];
    }
}

TEST(SweepCurveTest, FillWorksInPlaceAndOnAnEmptyRun) {
    std::vector<float> values = {0.25f, 0.5f, 0.75f};
    SweepCurve::fill(values.data(), values.data(), 3);
    EXPECT_EQ(values[0], SweepCurve::exact(0.25f));
    EXPECT_EQ(values[2], SweepCurve::exact(0.75f));
    SweepCurve::fill(nullptr, nullptr, 0);
}

} // namespace
} // namespace quor
