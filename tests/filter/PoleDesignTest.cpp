/*
 * Checks that PoleDesign::fill, which designs a whole array of angles in one call, gives exactly
 * what PoleDesign::at gives for each angle alone. One test measures the polynomial cosine against
 * std::cos as a share of its own stated bound. The parameterised tests then compare fill with at
 * for low-pass and high-pass, first over a dense grid from 0 to pi, then on angles outside it.
 * Designs are compared by their bits, so no rounding difference is tolerated.
 */
#include "filter/PoleDesign.h"

#include "common/DenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quor {
namespace {

constexpr double kPi = 3.141592653589793;

// Angles from 0 to pi: an even grid, the smallest cutoffs (where the design
// is most sensitive to its cosine), the ends, and random ones.
std::vector<double> angleGrid() {
    std::vector<double> angles;
    for (int i = 0; i <= 400000; ++i) {
        angles.push_back(kPi * i / 400000.0);
    }
    // Each step grows the angle by 0.07 percent, so every decade gets about 3,300 points. The even
    // grid has steps near 7.85e-6 and so holds nothing between 0 and that.
    for (double w = 1e-9; w < 0.05; w *= 1.0007) {
        angles.push_back(w);
    }
    angles.push_back(std::nextafter(kPi, 0.0));
    angles.push_back(kPi);
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> anywhere(0.0, kPi);
    for (int i = 0; i < 200000; ++i) {
        angles.push_back(anywhere(random));
    }
    return angles;
}

// Comparing bits tells 0.0 from -0.0 and lets identical NaN patterns match; == on the floats would
// do the opposite in both cases.
bool sameDesign(const PoleDesign& a, const PoleDesign& b) {
    return std::bit_cast<std::uint32_t>(a.a0) == std::bit_cast<std::uint32_t>(b.a0) &&
           std::bit_cast<std::uint32_t>(a.b1) == std::bit_cast<std::uint32_t>(b.b1) &&
           a.finite == b.finite;
}

TEST(PoleDesignTest, ThePolynomialCosineStaysWellInsideItsBound) {
    double worstShare = 0.0;
    for (const double w : angleGrid()) {
        const PoleDesign::Cosine c = PoleDesign::approximateCosine(w);
        // The error is a share of the bound returned for this same angle: 0.4 of the bound passes
        // the check below, 0.5 fails it.
        worstShare = std::max(worstShare, std::abs(c.value - std::cos(w)) / c.bound);
    }
    EXPECT_LT(worstShare, 0.5);
}

struct Kind {
    const char* name;
    bool isHighPass;
};

class PoleDesignFillTest : public testing::TestWithParam<Kind> {};

// The same designs as the library's cosine gives, for every angle of the
// grid, in runs of odd and even length, with and without flush-to-zero.
TEST_P(PoleDesignFillTest, GivesTheLibrarysDesignsBitForBit) {
    const bool highPass = GetParam().isHighPass;
    const std::vector<double> angles = angleGrid();
    std::vector<PoleDesign> designs(angles.size());
    for (const bool flushing : {false, true}) {
        // The guard lives until the end of the pass, so fill and the at() it is compared with run
        // in the same mode.
        const std::optional<DenormalGuard> guard =
            flushing ? std::make_optional<DenormalGuard>() : std::nullopt;
        for (const std::size_t run : {angles.size(), std::size_t{7}}) {
            for (std::size_t start = 0; start < angles.size(); start += run) {
                // The last run takes what is left: 20 angles in runs of 7 would go as 7, 7 and 6.
                const std::size_t count = std::min(run, angles.size() - start);
                PoleDesign::fill(highPass, angles.data() + start, designs.data() + start,
                                 static_cast<std::int32_t>(count));
            }
            std::size_t differences = 0;
            for (std::size_t i = 0; i < angles.size(); ++i) {
                differences += sameDesign(designs[i], PoleDesign::at(highPass, angles[i])) ? 0 : 1;
            }
            EXPECT_EQ(differences, 0u) << "flushing " << flushing << ", runs of " << run;
        }
    }
}

// Angles no cutoff below half the rate gives, and those that are no
// number, are the library's to design.
TEST_P(PoleDesignFillTest, AnglesBeyondTheRangeTakeTheLibrarysDesign) {
    const bool highPass = GetParam().isHighPass;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::vector<double> angles = {
        -0.0, -1e-12, -1.0, std::nextafter(kPi, 4.0), 4.0, 17.3, 1e300, kInf, -kInf, std::nan("")};
    std::vector<PoleDesign> designs(angles.size());
    PoleDesign::fill(highPass, angles.data(), designs.data(),
                     static_cast<std::int32_t>(angles.size()));
    for (std::size_t i = 0; i < angles.size(); ++i) {
        EXPECT_TRUE(sameDesign(designs[i], PoleDesign::at(highPass, angles[i]))) << angles[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PoleDesignFillTest,
                         testing::Values(Kind{"LowPass", false}, Kind{"HighPass", true}),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quor
