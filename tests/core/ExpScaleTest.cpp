// The shared exponential curve.

#include "core/ExpScale.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace quor {
namespace {

// Checks one function, expScale, from four sides: a table of known points, the mirrored curve
// against the plain one, truncation to whole milliseconds, and inputs far outside 0 to 1. The
// expected numbers fit (max - min + 1)^value + min - 1. For 20 to 22000 at 0.5 that is the root of
// 21981, 148.26, plus 19, or 167.26. The tests keep no shared state and run in any order.
struct CurveCase {
    float value;
    float min;
    float max;
    bool mirrored;
    float expected;
    float tolerance;
};

TEST(ExpScale, RunsFromMinToMaxThroughTheSquareRootOfTheSpan) {
    const std::array<CurveCase, 13> cases{{
        {0.0f, 20.0f, 22000.0f, false, 20.0f, 1e-3f},
        {0.5f, 20.0f, 22000.0f, false, 167.2599f, 1e-3f},
        {1.0f, 20.0f, 22000.0f, false, 22000.0f, 2e-3f},
        {0.5f, 0.0f, 22000.0f, false, 147.3278f, 1e-3f},
        {0.5f, 100.0f, 22000.0f, false, 246.9899f, 1e-3f},
        {0.5f, 0.0f, 10000.0f, false, 99.0050f, 1e-3f},
        {0.9f, 0.0f, 10000.0f, false, 3980.43f, 1e-2f},
        {0.5f, 0.0f, 1.0f, false, 0.41421356f, 1e-7f},
        // Mirrored: the same curve end over end, exact at both ends.
        {0.0f, 20.0f, 22000.0f, true, 20.0f, 0.0f},
        {1.0f, 20.0f, 22000.0f, true, 22000.0f, 0.0f},
        {0.5f, 20.0f, 22000.0f, true, 21852.74f, 1e-2f},
        {0.1f, 20.0f, 22000.0f, true, 13912.6f, 0.5f},
        {0.5f, 0.0f, 1.0f, true, 0.58578644f, 1e-7f},
    }};
    for (const CurveCase& c : cases) {
        const float result = expScale(c.value, c.min, c.max, c.mirrored);
        // A tolerance of zero asks for the exact float, so the mirrored ends must hit min and max
        // with no rounding left over.
        if (c.tolerance == 0.0f) {
            EXPECT_EQ(result, c.expected) << c.value << " mirrored " << c.mirrored;
        } else {
            EXPECT_NEAR(result, c.expected, c.tolerance) << c.value << " mirrored " << c.mirrored;
        }
    }
}

TEST(ExpScale, MirrorIsThePlainCurveTurnedOver) {
    for (float v = 0.05f; v < 1.0f; v += 0.05f) {
        const float plain = expScale(1.0f - v, 20.0f, 22000.0f);
        const float mirrored = expScale(v, 20.0f, 22000.0f, true);
        // Mirroring takes min + max minus the plain curve at 1 - v: at 0.5 that is 22020 - 167.26
        // = 21852.74.
        EXPECT_NEAR(mirrored, 20.0f + 22000.0f - plain, 0.01f) << v;
    }
}

TEST(ExpScale, TruncatedEnvelopeTimesLandOnTheExpectedMilliseconds) {
    const std::array<std::pair<float, std::uint32_t>, 7> cases{
        {{0.0f, 0}, {0.1f, 1}, {0.25f, 9}, {0.5f, 99}, {0.75f, 999}, {0.9f, 3980}, {1.0f, 10000}}};
    for (const auto& [value, ms] : cases) {
        // The cast cuts the fraction off, so a result just under a whole number would lose a
        // millisecond: 99.005 gives 99, but 9999.99 would give 9999 at the top.
        EXPECT_EQ(static_cast<std::uint32_t>(expScale(value, 0.0f, 10000.0f)), ms) << value;
    }
}

TEST(ExpScale, ValuesFarOutsideTheRangeGiveDefinedResults) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Beyond the float range the result is infinity, as rounding gives it.
    EXPECT_EQ(expScale(20.0f, 0.0f, 10000.0f), inf);
    EXPECT_EQ(expScale(1e30f, 20.0f, 22000.0f), inf);
    EXPECT_EQ(expScale(inf, 20.0f, 22000.0f), inf);
    // Far below, the power vanishes: min - 1; the mirror runs off the other way.
    EXPECT_EQ(expScale(-inf, 20.0f, 22000.0f), 19.0f);
    EXPECT_EQ(expScale(-inf, 20.0f, 22000.0f, true), -inf);
    // The plain curve at minus infinity is 19, and 22020 - 19 = 22001.
    EXPECT_EQ(expScale(inf, 20.0f, 22000.0f, true), 22001.0f);
    EXPECT_TRUE(std::isnan(expScale(std::nanf(""), 20.0f, 22000.0f)));
}

} // namespace
} // namespace quor
