/*
 * Checks that a remembered answer is indistinguishable from a fresh one, bit for bit. The first
 * test asks one memo for a run of levels and compares each answer with the curve worked out anew.
 * The second drives two filters through the same settings, one designing its coefficients through
 * a shared memo and one without it, then compares their coefficients and their output. The filters
 * are never reset between designs, so a difference left by one call would carry into the next.
 */
#include "engine/SweepMemo.h"

#include "filter/Filter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace quor {
namespace {

constexpr std::uint32_t kRate = 44100;

// Compares bit patterns because == would take -0.0 for 0.0 and would fail two identical NaNs.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameFrame(StereoFrame a, StereoFrame b) {
    return sameBits(a.left, b.left) && sameBits(a.right, b.right);
}

TEST(SweepMemoTest, GivesTheCurveOfExactlyTheLevelAskedFor) {
    // One level after another, some met twice running: every answer must be
    // the curve's own bits for that level, never the last one's.
    SweepMemo memo;
    // The list holds the close calls: 0.5 beside the next float above it, and 0.0 beside -0.0,
    // which compare equal but differ in bits.
    const std::array levels{0.0f,  0.5f,  0.5f, std::nextafter(0.5f, 1.0f),
                            1.0f,  -0.0f, 0.0f, 1e-30f,
                            0.25f, 0.75f, 0.25f};
    for (const float level : levels) {
        EXPECT_TRUE(sameBits(memo.curveAt(level), SweepMemo::curve(level))) << "level " << level;
    }
}

// What a design taken through the memo must leave behind: exactly what
// setCutoff(hz) alone leaves, for every pass type, and even when designs of
// other pass types at the same angle have passed through the same memo.
struct DesignCall {
    PassType type;
    float hz;
    std::uint32_t rate;
};

TEST(SweepMemoTest, DesignsThroughTheMemoLeaveTheFilterAsPlainDesignsDo) {
    const std::array calls{
        DesignCall{kPassLow, 1000.0f, kRate},   DesignCall{kPassLow, 1000.0f, kRate},
        DesignCall{kPassHigh, 1000.0f, kRate},  DesignCall{kPassLow, 1000.0f, kRate},
        DesignCall{kPassNotch, 1000.0f, kRate}, DesignCall{kPassHigh, 1000.0f, kRate},
        DesignCall{kPassBand, 1000.0f, kRate},  DesignCall{kPassLow, 1000.0f, 48000},
        DesignCall{kPassLow, 2000.0f, 88200},   DesignCall{kPassNotch, 2000.0f, 88200},
        DesignCall{kPassLow, 0.0f, kRate},      DesignCall{kPassHigh, -5.0f, kRate},
        DesignCall{7, 1000.0f, kRate},          DesignCall{kPassLow, 1000.0f, kRate},
    };
    auto plain = std::make_unique<Filter>();
    auto remembered = std::make_unique<Filter>();
    for (Filter* filter : {plain.get(), remembered.get()}) {
        filter->setSlopeType(1);
        filter->setResonance(0.5f);
        filter->setCentreWidth(300.0f);
        filter->setPoleRadius(0.9f);
    }
    // One memo serves the whole list, so each design meets whatever the calls before it left
    // there.
    Filter::DesignMemo memo;
    PassType type = kPassLow;
    int n = 0;
    for (const DesignCall& call : calls) {
        SCOPED_TRACE(testing::Message() << "call " << n << ": type " << call.type << ", " << call.hz
                                        << " Hz at " << call.rate);
        for (Filter* filter : {plain.get(), remembered.get()}) {
            if (call.type != type) {
                filter->setPassType(call.type);
            }
            filter->setSampleRate(call.rate);
        }
        // Updated after both filters have been served; inside the loop, the second filter would
        // miss the change of pass type.
        type = call.type;
        plain->setCutoff(call.hz);
        remembered->setCutoff(call.hz, memo);
        EXPECT_TRUE(sameBits(remembered->getCutoff(), plain->getCutoff()));
        EXPECT_TRUE(sameBits(remembered->getA0(), plain->getA0()));
        EXPECT_TRUE(sameBits(remembered->getB1(), plain->getB1()));
        EXPECT_TRUE(sameBits(remembered->getNotchNorm(), plain->getNotchNorm()));
        EXPECT_TRUE(sameBits(remembered->getBandLow(), plain->getBandLow()));
        EXPECT_TRUE(sameBits(remembered->getBandHigh(), plain->getBandHigh()));
        for (int i = 0; i < 64; ++i) {
            // The sine's argument runs on from call to call: call 1 starts at step 64, where call
            // 0 stopped.
            const float x = std::sin(0.3f * static_cast<float>(n * 64 + i));
            ASSERT_TRUE(sameFrame(remembered->process({x, -x}), plain->process({x, -x})));
        }
        ++n;
    }
}

} // namespace
} // namespace quor
