/*
 * Checks the filter through its public calls alone: settings go in, samples are played through
 * process, and the output or the design getters are compared with worked values or with a second
 * filter. Most tests describe a filter as a Design, apply it with configure, and then measure it
 * with a sine, a constant or an alternating signal. Comparisons between two filters are exact, so
 * both must get the same samples in the same order. The filter keeps memory between samples, which
 * is why a measurement that needs silence at the start builds its own Filter. The last test runs
 * the setters and process on two threads.
 */
#include "filter/Filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace quor {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::uint32_t kRate = 44100;
// Half a second at kRate, as a number of samples.
constexpr int kHalfSecond = 22050;
// What an infinite cutoff or width is stored as, so the tests expect this value back from the
// getters.
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kSettle = 88200; // two seconds: long enough for every design used here
constexpr int kMeasure = 4410; // a tenth of a second: many periods of every test tone

// The defaults give a single low pole at 1000 without resonance. Tests that leave resonance out
// rely on its being 0, because then the previous output is not fed back into the longer slopes.
struct Design {
    PassType pass = kPassLow;
    SlopeType slope = 0;
    float cutoff = 1000.0f;
    float resonance = 0.0f;
    float width = 0.0f;
    float radius = 0.99f;
};

// Never calls setOn, so a filter configured here is still off. The tests can measure it all the
// same, because process filters whether the filter is on or off; the switch matters here for its
// clearing.
void configure(Filter& filter, const Design& s, std::uint32_t rate = kRate) {
    filter.setSampleRate(rate);
    filter.setPassType(s.pass);
    filter.setSlopeType(s.slope);
    filter.setResonance(s.resonance);
    filter.setCentreWidth(s.width);
    filter.setPoleRadius(s.radius);
    filter.setCutoff(s.cutoff);
}

float sineSample(double hz, int n, std::uint32_t rate = kRate) {
    // The phase is worked out from n each time in double precision, not added up, so rounding does
    // not build up over the 92610 samples of a gain measurement.
    return static_cast<float>(std::sin(2.0 * kPi * hz * n / rate));
}

// Peak of the left output over the last samples of a unit sine, once settled.
double sineGain(Filter& filter, double hz) {
    double peak = 0.0;
    for (int n = 0; n < kSettle + kMeasure; ++n) {
        const float x = sineSample(hz, n);
        const StereoFrame y = filter.process({x, x});
        // Earlier samples still hold the start-up transient, which could exceed the steady peak.
        // At 1000 Hz the measured samples fall on 441 different phases, so the largest lies within
        // about 0.003 percent of the sine's true peak.
        if (n >= kSettle) {
            peak = std::max(peak, static_cast<double>(std::fabs(y.left)));
        }
    }
    return peak;
}

// Plays a constant and returns the last left output. With value 1 the result is the gain at 0 Hz;
// with value 0 it is what remains of earlier sound. Both channels get the value, and the filter's
// memories stay as the run leaves them.
float settleOn(Filter& filter, float value, int samples = kSettle) {
    float y = 0.0f;
    for (int n = 0; n < samples; ++n) {
        y = filter.process({value, value}).left;
    }
    return y;
}

// Steady response to the alternating sequence +1, -1, ...: the gain at the
// Nyquist frequency, sign included.
float nyquistGain(Filter& filter) {
    float x = 1.0f;
    float y = 0.0f;
    for (int n = 0; n < kSettle; ++n) {
        x = (n % 2 == 0) ? 1.0f : -1.0f;
        y = filter.process({x, x}).left;
    }
    // The last sample has an odd index, 88199, so x is -1 here. Dividing by it gives the gain with
    // its sign, not merely the sign of the last output.
    return y / x;
}

// A deterministic noise source for the stability and race tests.
class Noise {
public:
    float next() {
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and maps them to the range from -1
        // up to but not including 1. The first value: the state becomes 1015568748, shifted
        // 3967065, and the result is about -0.527.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }

private:
    // Each new Noise starts here, so every filter under test hears the same sequence.
    std::uint32_t state = 1;
};

// Exact comparison without tolerance. A NaN in either frame makes it false, while 0 and -0 count
// as equal.
bool sameFrame(StereoFrame a, StereoFrame b) {
    return a.left == b.left && a.right == b.right;
}

// --- Construction ---------------------------------------------------------

TEST(FilterConstruction, StartsWithTheListedSettingsAndIsSilent) {
    Filter filter;
    EXPECT_FALSE(filter.isOn());
    EXPECT_EQ(filter.getSampleRate(), 44100u);
    EXPECT_EQ(filter.getPassType(), kPassLow);
    // The starting slope is 1, not the 0 of Design, which is why hasResonance is true for a new
    // filter.
    EXPECT_EQ(filter.getSlopeType(), 1);
    EXPECT_EQ(filter.getCutoff(), 0.0f);
    EXPECT_EQ(filter.getResonance(), 0.0f);
    EXPECT_EQ(filter.getFeedbackGain(), 0.0f);
    EXPECT_EQ(filter.getCentreWidth(), 0.0f);
    // This literal and 0.99f round to the same float.
    EXPECT_EQ(filter.getPoleRadius(), 0.99000001f);
    EXPECT_EQ(filter.getBandLow(), 0.0f);
    EXPECT_EQ(filter.getBandHigh(), 0.0f);
    EXPECT_EQ(filter.getA0(), 0.0f);
    EXPECT_EQ(filter.getB1(), 0.0f);
    EXPECT_EQ(filter.getNotchNorm(), 1.0);
    EXPECT_TRUE(filter.hasResonance());

    // With both coefficients at 0 no input reaches the output, so a new filter is silent until a
    // setter makes a design.
    for (const float x : {1.0f, -0.5f, 1000.0f, 0.0f, 3.0f}) {
        const StereoFrame y = filter.process({x, -x});
        EXPECT_EQ(y.left, 0.0f);
        EXPECT_EQ(y.right, 0.0f);
    }
}

// --- Low and High poles ---------------------------------------------------

TEST(FilterLowOnePole, DesignsFromTheCutoff) {
    struct Case {
        float cutoff;
        float a0;
        float b1;
    };
    // Both coefficients follow from the pole p: a0 = 1 - p and b1 = -p. At 11025, 2 - sqrt(3) =
    // 0.2679492, which leaves a0 = 0.7320508. The gain for a constant, a0 / (1 + b1), is then
    // exactly 1.
    const std::array cases{
        Case{11025.0f, 0.7320508f, -0.2679492f}, // a quarter of the rate: c = 0, p = 2 - sqrt(3)
        Case{0.0f, 0.0f, -1.0f},                 // p = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutoff);
        Filter filter;
        configure(filter, {.pass = kPassLow, .slope = 0, .cutoff = c.cutoff});
        EXPECT_NEAR(filter.getA0(), c.a0, 1e-7);
        EXPECT_NEAR(filter.getB1(), c.b1, 1e-7);
    }
}

TEST(FilterLowOnePole, HoldsItsOutputAtCutoffZero) {
    Filter filter;
    configure(filter, {.pass = kPassLow, .slope = 0, .cutoff = 1000.0f});
    const float held = settleOn(filter, 0.75f, 100);
    // A held value of 0 would make the comparisons below pass for a silent filter too.
    ASSERT_NE(held, 0.0f);
    filter.setCutoff(0.0f);
    EXPECT_EQ(filter.getA0(), 0.0f);
    EXPECT_EQ(filter.getB1(), -1.0f);
    for (const float x : {0.0f, 5.0f, -3.0f, 1e6f, 1.0f}) {
        // With a0 = 0 and b1 = -1 each output is the previous one, so even an input of 1e6 must
        // leave it exactly equal.
        EXPECT_EQ(filter.process({x, x}).left, held);
    }
}

// Resonance must not change the level of a constant. This holds for one, two and four poles,
// though only the last two use the resonance.
TEST(FilterLowPoles, ConstantInputSettlesToOneForAnyResonance) {
    for (const SlopeType slope : {0, 1, 2}) {
        for (const float resonance : {0.0f, 0.25f, 0.5f, 1.0f}) {
            for (const float cutoff : {200.0f, 1000.0f, 5000.0f}) {
                SCOPED_TRACE(testing::Message() << "slope " << slope << " resonance " << resonance
                                                << " cutoff " << cutoff);
                Filter filter;
                configure(
                    filter,
                    {.pass = kPassLow, .slope = slope, .cutoff = cutoff, .resonance = resonance});
                EXPECT_NEAR(settleOn(filter, 1.0f), 1.0f, 1e-4);
            }
        }
    }
}

TEST(FilterLowPoles, FourPolesAtFullResonanceRingAtTheCutoff) {
    Filter filter;
    configure(filter, {.pass = kPassLow, .slope = 2, .cutoff = 1000.0f, .resonance = 1.0f});
    // Four poles scale the resonance by 3, so the full setting gives k = 3.
    ASSERT_EQ(filter.getFeedbackGain(), 3.0f);
    // Each pole passes 1 / sqrt(2) at the cutoff, so four pass 1/4. An ideal loop with k = 3 would
    // raise that to 4; the sampled loop's phase, with its one-sample delay, makes it 3.64.
    EXPECT_NEAR(sineGain(filter, 1000.0), 3.64, 0.01);
}

TEST(FilterPoles, FullResonanceStaysStableForEveryCutoffUpTo22000) {
    struct Case {
        PassType pass;
        SlopeType slope;
    };
    const std::array cases{Case{kPassLow, 1}, Case{kPassLow, 2}, Case{kPassHigh, 1},
                           Case{kPassHigh, 2}};
    for (const Case& c : cases) {
        for (int hz = 100; hz <= 22000; hz += 100) {
            SCOPED_TRACE(testing::Message()
                         << "pass " << c.pass << " slope " << c.slope << " cutoff " << hz);
            Filter filter;
            configure(filter, {.pass = c.pass,
                               .slope = c.slope,
                               .cutoff = static_cast<float>(hz),
                               .resonance = 1.0f});
            Noise noise;
            // Two limits are checked for each of the 880 filters: noise within -1 to 1 must stay
            // below 10, and half a second of silence must then bring the output under 0.001. The
            // second catches a filter that goes on ringing without growing.
            float loudest = 0.0f;
            for (int n = 0; n < kHalfSecond; ++n) {
                const float x = noise.next();
                loudest = std::max(loudest, std::fabs(filter.process({x, x}).left));
            }
            const float tail = settleOn(filter, 0.0f, kHalfSecond);
            ASSERT_LT(loudest, 10.0f);
            ASSERT_LT(std::fabs(tail), 1e-3f);
        }
    }
}

TEST(FilterHighPoles, TwoPolesAtFullResonanceStaySilent) {
    // k = -1 removes the input term, and the poles only ever see the silent
    // previous output.
    for (const float cutoff : {100.0f, 1000.0f, 10000.0f}) {
        SCOPED_TRACE(cutoff);
        Filter filter;
        configure(filter, {.pass = kPassHigh, .slope = 1, .cutoff = cutoff, .resonance = 1.0f});
        // The high pass takes its feedback gain with the opposite sign, so full resonance gives -1
        // where the low pass has 1.
        ASSERT_EQ(filter.getFeedbackGain(), -1.0f);
        for (int n = 0; n < 1000; ++n) {
            // The offset makes the very first sample non-zero and adds a constant part to the
            // sine, so the silence is tested with more than one kind of input.
            const float x = sineSample(440.0, n) + 0.5f;
            const StereoFrame y = filter.process({x, -x});
            ASSERT_EQ(y.left, 0.0f);
            ASSERT_EQ(y.right, 0.0f);
        }
    }
}

TEST(FilterHighOnePole, GainsAroundACutoffOf1000) {
    struct Case {
        double hz;
        double gain;
        double tolerance;
    };
    // A single high pole does not fall towards 0 at low frequencies: 50 Hz still passes at 0.706,
    // hardly below the 0.7071 of the cutoff itself.
    const std::array cases{Case{50.0, 0.706, 0.001}, Case{1000.0, 0.7071, 0.0002}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        Filter filter;
        configure(filter, {.pass = kPassHigh, .slope = 0, .cutoff = 1000.0f});
        EXPECT_NEAR(sineGain(filter, c.hz), c.gain, c.tolerance);
    }
    Filter filter;
    configure(filter, {.pass = kPassHigh, .slope = 0, .cutoff = 1000.0f});
    // At the top of the range the signal comes through at full size but inverted, so the expected
    // gain is -1 and not 1.
    EXPECT_NEAR(nyquistGain(filter), -1.0f, 1e-5);
}

TEST(FilterResonance, ClampsToZeroToOneAndIgnoresNaN) {
    struct Case {
        float given;
        float stored;
    };
    // Infinities are clamped like other numbers that are too large or too small; only NaN is
    // refused.
    const std::array cases{Case{2.0f, 1.0f},      Case{-1.0f, 0.0f},      Case{0.3f, 0.3f},
                           Case{kInfinity, 1.0f}, Case{-kInfinity, 0.0f}, Case{1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Filter filter;
        filter.setResonance(c.given);
        EXPECT_EQ(filter.getResonance(), c.stored);
    }
    Filter filter;
    filter.setResonance(0.4f);
    // NaN must leave the last value, and the gain made from it, in place. The 0.4 set first tells
    // that apart from a fall back to 0.
    filter.setResonance(kNaN);
    EXPECT_EQ(filter.getResonance(), 0.4f);
    EXPECT_EQ(filter.getFeedbackGain(), 0.4f);
}

TEST(FilterResonance, FeedbackGainFollowsPassAndSlope) {
    struct Case {
        PassType pass;
        SlopeType slope;
        float k;
        bool resonant;
    };
    // The last four rows have no resonance, yet their k still reads 1, the clamped setting itself.
    // Callers must ask hasResonance to learn whether k has an effect.
    const std::array cases{
        Case{kPassLow, 1, 1.0f, true},   Case{kPassLow, 2, 3.0f, true},
        Case{kPassHigh, 1, -1.0f, true}, Case{kPassHigh, 2, -3.0f, true},
        Case{kPassLow, 0, 1.0f, false},  Case{kPassHigh, 0, 1.0f, false},
        Case{kPassBand, 1, 1.0f, false}, Case{kPassNotch, 2, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pass " << c.pass << " slope " << c.slope);
        const Design setup{.pass = c.pass, .slope = c.slope, .cutoff = 2000.0f, .width = 300.0f};
        Filter filter;
        configure(filter, setup);
        // Set again after configure, with a value above the range, so the row also shows that k is
        // made from the clamped 1 and not from 2.
        filter.setResonance(2.0f);
        EXPECT_EQ(filter.getResonance(), 1.0f);
        EXPECT_EQ(filter.getFeedbackGain(), c.k);
        EXPECT_EQ(filter.hasResonance(), c.resonant);
        if (!c.resonant) {
            // Where nothing reads k, the resonance leaves the sound alone.
            Filter plain;
            configure(plain, setup);
            for (int n = 0; n < 500; ++n) {
                const float x = sineSample(1500.0, n);
                ASSERT_TRUE(sameFrame(filter.process({x, x}), plain.process({x, x})));
            }
        }
    }
}

// --- Band -----------------------------------------------------------------

TEST(FilterBand, EdgesFromCutoffAndWidth) {
    struct Case {
        float cutoff;
        float width;
        float low;
        float high;
    };
    // The edges lie width apart and their product is the cutoff squared: low = sqrt(cutoff^2 +
    // width^2 / 4) - width / 2. For 1000 and 100 that is 1001.249 - 50 = 951.249. For 21500 and
    // 2000 the upper edge would be 22523.24 and is held at 22000, while the lower one keeps its
    // value.
    const std::array cases{
        Case{1000.0f, 100.0f, 951.249f, 1051.249f},
        Case{1000.0f, 200.0f, 904.9876f, 1104.9876f},
        Case{1000.0f, 0.0f, 1000.0f, 1000.0f},        // width 0: both edges at the cutoff
        Case{0.0f, 300.0f, 0.0f, 300.0f},             // cutoff 0: from 0 up to the width
        Case{30000.0f, 0.0f, 30000.0f, 30000.0f},     // these two cases are not clamped
        Case{0.0f, 30000.0f, 0.0f, 30000.0f},         //
        Case{21500.0f, 2000.0f, 20523.24f, 22000.0f}, // the upper edge is clamped
        Case{22000.0f, 0.5f, 21999.75f, 22000.0f},
        Case{1e-10f, 1e30f, 0.0f, 22000.0f}, // both terms of the lower edge overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " / " << c.width);
        Filter filter;
        configure(filter, {.pass = kPassBand, .slope = 0, .cutoff = c.cutoff, .width = c.width});
        // The fixed 0.001 is needed beside the relative part, which is 0 for an edge at 0 Hz.
        EXPECT_NEAR(filter.getBandLow(), c.low, c.low * 1e-6 + 1e-3);
        EXPECT_NEAR(filter.getBandHigh(), c.high, c.high * 1e-6 + 1e-3);
    }
}

TEST(FilterBand, PassesItsPeakWithUnitGainAndBlocksDcAndNyquist) {
    struct Case {
        float cutoff;
        double expectedPeak;
    };
    // The bilinear image is not pre-warped: the peak falls below high cutoffs.
    const std::array cases{Case{1000.0f, 998.0}, Case{10000.0f, 8689.0}};
    for (const Case& c : cases) {
        for (const SlopeType slope : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, slope " << slope);
            const Design setup{
                .pass = kPassBand, .slope = slope, .cutoff = c.cutoff, .width = 100.0f};
            Filter filter;
            configure(filter, setup);
            // Recomputes where the peak must lie from the edges the filter reports. For cutoff
            // 1000 the root of a * b is 0.07124, and twice its arctangent gives about 998.3 Hz.
            const double a = kPi * filter.getBandHigh() / kRate;
            const double b = kPi * filter.getBandLow() / kRate;
            const double peakHz = 2.0 * std::atan(std::sqrt(a * b)) * kRate / (2.0 * kPi);
            EXPECT_NEAR(peakHz, c.expectedPeak, 1.0);
            EXPECT_NEAR(sineGain(filter, peakHz), 1.0, 0.002);

            // The constant and the alternating signal each get a new filter, so nothing left from
            // the sine can blur a result expected to be 0.
            Filter dc;
            configure(dc, setup);
            EXPECT_NEAR(settleOn(dc, 1.0f), 0.0f, 1e-4);
            Filter nyquist;
            configure(nyquist, setup);
            EXPECT_NEAR(nyquistGain(nyquist), 0.0f, 1e-4);
        }
    }
}

// --- Notch ----------------------------------------------------------------

TEST(FilterNotch, RemovesTheCutoffAndPassesDc) {
    // The radius may change how narrow the notch is, but neither the zero at the cutoff nor the
    // unit gain at 0 Hz, whatever the slope.
    for (const float radius : {0.5f, 0.9f, 0.95f, 0.99f}) {
        for (const SlopeType slope : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " slope " << slope);
            const Design setup{
                .pass = kPassNotch, .slope = slope, .cutoff = 1000.0f, .radius = radius};
            Filter filter;
            configure(filter, setup);
            EXPECT_LT(sineGain(filter, 1000.0), 1e-3);
            Filter dc;
            configure(dc, setup);
            EXPECT_NEAR(settleOn(dc, 1.0f), 1.0f, 1e-4);
        }
    }
}

TEST(FilterNotch, RisesALittleAboveTheNotch) {
    for (const double hz : {15000.0, 17500.0, 20000.0}) {
        SCOPED_TRACE(hz);
        Filter filter;
        configure(filter, {.pass = kPassNotch, .slope = 0, .cutoff = 1000.0f, .radius = 0.95f});
        // Unit gain at 0 Hz does not hold over the whole range: with radius 0.95, tones far above
        // the notch come out about 5 percent louder.
        EXPECT_NEAR(sineGain(filter, hz), 1.05, 0.005);
    }
}

TEST(FilterNotch, ZeroRadiusAtCutoffZeroRunsUnnormalised) {
    Filter filter;
    configure(filter, {.pass = kPassNotch, .slope = 0, .cutoff = 0.0f, .radius = 0.0f});
    // At cutoff 0 the terms 1, -2 and 1 add up to 0, so no factor could bring the gain at 0 Hz to
    // 1. The normaliser then reads 0 and the filter works without it.
    ASSERT_EQ(filter.getNotchNorm(), 0.0);
    // What is left is the second difference x - 2 x[n-1] + x[n-2].
    const std::array<float, 5> expected{1.0f, -2.0f, 1.0f, 0.0f, 0.0f};
    // Feeds a single 1 followed by zeros. With radius 0 there is no feedback, so the response must
    // end after three samples and can be compared exactly.
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(filter.process({x, x}).left, expected[n]);
    }
}

TEST(FilterNotch, PoleRadiusClampsAndIgnoresNaN) {
    struct Case {
        float given;
        float stored;
    };
    // The radius stays between 0 and 0.99, so the poles remain inside the unit circle even when 1
    // or infinity is asked for.
    const std::array cases{Case{1.0f, 0.99000001f},
                           Case{-0.5f, 0.0f},
                           Case{0.5f, 0.5f},
                           Case{0.99f, 0.99000001f},
                           Case{kInfinity, 0.99000001f},
                           Case{-kInfinity, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Filter filter;
        filter.setPoleRadius(c.given);
        EXPECT_EQ(filter.getPoleRadius(), c.stored);
    }
    Filter filter;
    configure(filter, {.pass = kPassNotch, .slope = 0, .cutoff = 1000.0f, .radius = 0.5f});
    const double norm = filter.getNotchNorm();
    // NaN must leave the design alone as well as the stored radius, hence the check of the
    // normaliser.
    filter.setPoleRadius(kNaN);
    EXPECT_EQ(filter.getPoleRadius(), 0.5f);
    EXPECT_EQ(filter.getNotchNorm(), norm);
}

// --- Clearing -------------------------------------------------------------

// Two filters set up alike and fed alike; one of them then gets a call, and
// the test compares what the two make of silence.
struct Twins {
    explicit Twins(const Design& setup) {
        configure(changed, setup);
        configure(reference, setup);
        // The sine with an offset fills the memories with something other than silence, and both
        // filters end in the same state. Any later difference comes from the call under test.
        for (int n = 0; n < 300; ++n) {
            const float x = sineSample(300.0, n) + 0.5f;
            changed.process({x, x});
            reference.process({x, x});
        }
    }
    Filter changed;
    Filter reference;
};

// With a zero input the output comes from memory alone. Each call also moves the filter on by one
// sample, so twins must be asked equally often.
StereoFrame silence(Filter& filter) {
    return filter.process({0.0f, 0.0f});
}

TEST(FilterClearing, RepeatingThePassOrSlopeTypeStillClearsTheSections) {
    struct Case {
        PassType pass;
        SlopeType slope;
    };
    // Resonance 0 leaves the previous output out of these paths, so cleared
    // sections answer silence with silence.
    const std::array cases{Case{kPassLow, 1}, Case{kPassHigh, 2}, Case{kPassBand, 2},
                           Case{kPassNotch, 1}};
    for (const Case& c : cases) {
        for (const bool viaSlope : {true, false}) {
            SCOPED_TRACE(testing::Message() << "pass " << c.pass << " slope " << c.slope
                                            << (viaSlope ? " setSlopeType" : " setPassType"));
            Twins twins({.pass = c.pass, .slope = c.slope, .cutoff = 800.0f, .width = 200.0f});
            // The type passed in is the one already set: the setter has to clear even when the
            // value does not change.
            if (viaSlope) {
                twins.changed.setSlopeType(c.slope);
            } else {
                twins.changed.setPassType(c.pass);
            }
            // Shows that there was sound left to clear; without it a filter that had already
            // decayed would pass.
            ASSERT_NE(silence(twins.reference).left, 0.0f);
            for (int n = 0; n < 10; ++n) {
                ASSERT_EQ(silence(twins.changed).left, 0.0f);
            }
        }
    }
}

TEST(FilterClearing, PassTypeChangeKeepsTheFrames) {
    // The single pole's memory is the previous output, a frame: it survives.
    Twins twins({.pass = kPassLow, .slope = 0, .cutoff = 800.0f});
    twins.changed.setPassType(kPassLow);
    for (int n = 0; n < 10; ++n) {
        const StereoFrame y = silence(twins.changed);
        ASSERT_NE(y.left, 0.0f);
        // Exact equality with the twin shows that the call left the frame untouched, not merely
        // that some sound survived.
        ASSERT_TRUE(sameFrame(y, silence(twins.reference)));
    }
}

TEST(FilterClearing, SwitchingOffClearsTheFramesOnce) {
    Twins twins({.pass = kPassLow, .slope = 0, .cutoff = 800.0f});
    // Both twins are first brought to the same state: switched off, cleared, and then fed again
    // while off. That gives the repeated switch-off something it could wrongly clear.
    for (Filter* filter : {&twins.changed, &twins.reference}) {
        filter->setOn(true);
        filter->setOn(false);
        EXPECT_EQ(silence(*filter).left, 0.0f);
        for (int n = 0; n < 50; ++n) {
            filter->process({1.0f, 1.0f});
        }
    }
    // A second switch-off of a filter already off must not clear.
    twins.changed.setOn(false);
    const StereoFrame y = silence(twins.changed);
    EXPECT_NE(y.left, 0.0f);
    EXPECT_TRUE(sameFrame(y, silence(twins.reference)));
}

// The twins start switched off, so this is a real change from off to on, and the memories gathered
// while off must carry through it.
TEST(FilterClearing, SwitchingOnClearsNothing) {
    Twins twins({.pass = kPassLow, .slope = 2, .cutoff = 800.0f, .resonance = 0.7f});
    twins.changed.setOn(true);
    EXPECT_TRUE(twins.changed.isOn());
    for (int n = 0; n < 20; ++n) {
        ASSERT_TRUE(sameFrame(silence(twins.changed), silence(twins.reference)));
    }
}

TEST(FilterClearing, SwitchingOffAndOnBeforeProcessingStillClears) {
    Twins twins({.pass = kPassLow, .slope = 0, .cutoff = 800.0f});
    twins.changed.setOn(true);
    twins.changed.setOn(false);
    // The clearing asked for by the switch-off must stay pending: switching on again before the
    // next process call does not cancel it.
    twins.changed.setOn(true);
    EXPECT_EQ(silence(twins.changed).left, 0.0f);
    EXPECT_NE(silence(twins.reference).left, 0.0f);
}

TEST(FilterClearing, SwitchingOffKeepsTheSections) {
    // With resonance, cleared frames change the feedback; the poles keep
    // ringing from their own memories.
    Twins twins({.pass = kPassLow, .slope = 2, .cutoff = 800.0f, .resonance = 0.5f});
    twins.changed.setOn(true);
    twins.changed.setOn(false);
    const float y = silence(twins.changed).left;
    // Non-zero shows that the sections kept their memories; the difference from the twin shows
    // that the frames fed back were cleared.
    EXPECT_NE(y, 0.0f);
    EXPECT_NE(y, silence(twins.reference).left);
}

// --- Sample rate ----------------------------------------------------------

TEST(FilterSampleRate, ZeroMeans44100) {
    Filter filter;
    // Moves away from the default of 44100 first, so that a setter which merely ignored 0 would
    // fail here.
    filter.setSampleRate(96000);
    filter.setSampleRate(0);
    EXPECT_EQ(filter.getSampleRate(), 44100u);
}

// A rate change after the settings: every design follows the new rate at
// once, as a filter made at that rate has it, and the memories stay.
constexpr std::array kRateMoveDesigns{
    Design{.pass = kPassLow, .slope = 0, .cutoff = 2000.0f},
    Design{.pass = kPassLow, .slope = 1, .cutoff = 15000.0f, .resonance = 0.7f},
    Design{.pass = kPassHigh, .slope = 2, .cutoff = 300.0f, .resonance = 0.5f},
    Design{.pass = kPassBand, .slope = 1, .cutoff = 3000.0f, .width = 500.0f},
    Design{.pass = kPassNotch, .slope = 1, .cutoff = 2000.0f, .radius = 0.9f},
};

class FilterRateMoveTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FilterRateMoveTest, MovedFilterSoundsAsOneMadeAtTheNewRate) {
    const std::uint32_t rate = GetParam();
    for (const Design& setup : kRateMoveDesigns) {
        SCOPED_TRACE(testing::Message() << "pass " << setup.pass << " slope " << setup.slope);
        Filter moved;
        configure(moved, setup, 44100);
        // Nothing is set after this call, so the rate change itself has to redesign the filter. No
        // sample has been played yet, which lets the comparison concern the design alone.
        moved.setSampleRate(rate);
        Filter made;
        configure(made, setup, rate);
        EXPECT_EQ(moved.getSampleRate(), rate);
        EXPECT_EQ(moved.getCutoff(), made.getCutoff());
        Noise noise;
        for (int n = 0; n < 2000; ++n) {
            const float x = noise.next();
            // Opposite signs on the two channels make a channel mix-up visible.
            ASSERT_TRUE(sameFrame(moved.process({x, -x}), made.process({x, -x}))) << n;
        }
    }
}

TEST_P(FilterRateMoveTest, MoveWhileSoundingKeepsTheMemories) {
    const std::uint32_t rate = GetParam();
    for (const Design& setup : kRateMoveDesigns) {
        SCOPED_TRACE(testing::Message() << "pass " << setup.pass << " slope " << setup.slope);
        Filter moved;
        configure(moved, setup, 44100);
        Filter recut;
        configure(recut, setup, 44100);
        Noise noise;
        for (int n = 0; n < 500; ++n) {
            const float x = noise.next();
            moved.process({x, x});
            recut.process({x, x});
        }
        moved.setSampleRate(rate);
        recut.setSampleRate(rate);
        // Sets the cutoff to its present value to force a fresh design at the new rate. If the two
        // filters agree, the rate change alone had already made that design.
        recut.setCutoff(recut.getCutoff());
        Filter silent;
        configure(silent, setup, rate);
        const StereoFrame first = moved.process({0.0f, 0.0f});
        ASSERT_TRUE(sameFrame(first, recut.process({0.0f, 0.0f})));
        // A filter without memories answers zero with zero. Differing from it shows that the move
        // did not clear the sounding filter.
        EXPECT_FALSE(sameFrame(first, silent.process({0.0f, 0.0f})));
        for (int n = 0; n < 2000; ++n) {
            const float x = noise.next();
            ASSERT_TRUE(sameFrame(moved.process({x, x}), recut.process({x, x}))) << n;
        }
    }
}

// 44100 is left out, because the filters start there and the move would change nothing.
INSTANTIATE_TEST_SUITE_P(Rates, FilterRateMoveTest,
                         testing::Values(22050u, 48000u, 88200u, 96000u, 192000u));

// --- Settings out of range ------------------------------------------------

TEST(FilterSettings, FrequenciesAreNeverNegativeNorNaNNorInfinite) {
    struct Case {
        float given;
        float stored;
    };
    // NaN becomes 0 here, unlike the resonance and the pole radius, where it keeps the old value.
    const std::array cases{Case{-5.0f, 0.0f}, Case{kNaN, 0.0f}, Case{-kInfinity, 0.0f},
                           Case{kInfinity, kLargest}, Case{440.0f, 440.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Filter filter;
        filter.setCutoff(c.given);
        filter.setCentreWidth(c.given);
        EXPECT_EQ(filter.getCutoff(), c.stored);
        EXPECT_EQ(filter.getCentreWidth(), c.stored);
    }
}

TEST(FilterSettings, UnknownPassTypeIsSilentAndDesignsNothing) {
    for (const PassType pass : {4, -1, 1000}) {
        SCOPED_TRACE(pass);
        Filter filter;
        configure(filter, {.pass = kPassBand, .slope = 0, .cutoff = 1000.0f, .width = 100.0f});
        // Kept from the valid band design, about 951.25. If the later setters still designed a
        // band, a cutoff of 5000 with width 50 would move this edge to about 4975.
        const float low = filter.getBandLow();
        filter.setPassType(pass);
        filter.setCutoff(5000.0f);
        filter.setCentreWidth(50.0f);
        EXPECT_EQ(filter.getPassType(), pass);
        EXPECT_EQ(filter.getA0(), 0.0f);
        EXPECT_EQ(filter.getB1(), 0.0f);
        EXPECT_EQ(filter.getBandLow(), low);
        EXPECT_FALSE(filter.hasResonance());
        for (int n = 0; n < 50; ++n) {
            const StereoFrame y = filter.process({1.0f, -1.0f});
            ASSERT_EQ(y.left, 0.0f);
            ASSERT_EQ(y.right, 0.0f);
        }
    }
}

TEST(FilterSettings, UnknownSlopeTypeActsAsOneSection) {
    for (const PassType pass : {kPassLow, kPassHigh, kPassBand, kPassNotch}) {
        for (const SlopeType slope : {3, -1, 1000}) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " slope " << slope);
            Design setup{.pass = pass,
                         .cutoff = 1200.0f,
                         .resonance = 0.8f,
                         .width = 300.0f,
                         .radius = 0.9f};
            // The reference keeps the default slope 0, a single section. The resonance of 0.8 must
            // have no effect on either filter.
            Filter reference;
            configure(reference, setup);
            setup.slope = slope;
            Filter filter;
            configure(filter, setup);
            EXPECT_FALSE(filter.hasResonance());
            for (int n = 0; n < 300; ++n) {
                const float x = sineSample(700.0, n);
                ASSERT_TRUE(sameFrame(filter.process({x, x}), reference.process({x, x})));
            }
        }
    }
}

// --- Channels and robustness ----------------------------------------------

TEST(FilterChannels, EachChannelKeepsItsOwnMemory) {
    for (const PassType pass : {kPassLow, kPassHigh, kPassBand, kPassNotch}) {
        for (const SlopeType slope : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " slope " << slope);
            const Design setup{.pass = pass,
                               .slope = slope,
                               .cutoff = 1000.0f,
                               .resonance = 0.5f,
                               .width = 200.0f,
                               .radius = 0.95f};
            Filter filter;
            configure(filter, setup);
            Filter mono;
            configure(mono, setup);
            for (int n = 0; n < 300; ++n) {
                const float x = sineSample(500.0, n);
                // A right input of exactly 0 must give exactly 0, so even the smallest leak from
                // the left channel fails.
                const StereoFrame y = filter.process({x, 0.0f});
                ASSERT_EQ(y.right, 0.0f);
                // The second filter has sound on both channels, so equality shows that the left
                // output does not depend on the right input.
                ASSERT_EQ(y.left, mono.process({x, x}).left);
            }
        }
    }
}

TEST(FilterRobustness, InfiniteSettingsAndExtremeRatesKeepTheOutputFinite) {
    struct Case {
        float cutoff;
        float width;
        std::uint32_t rate;
    };
    // Mixes the largest and smallest settings with rate 1, the lowest that is not read as the
    // default, and the highest 32-bit rate. Each row is run with every pass type and slope at full
    // resonance.
    const std::array cases{
        Case{kInfinity, 100.0f, kRate},    Case{kInfinity, 0.0f, kRate},
        Case{0.0f, kInfinity, kRate},      Case{kInfinity, kInfinity, kRate},
        Case{kLargest, kLargest, 1},       Case{kLargest, 0.0f, 1},
        Case{0.0f, kLargest, 1},           Case{1e30f, 1e-30f, 1},
        Case{22000.0f, 5000.0f, 1},        Case{kInfinity, 100.0f, 0xFFFFFFFFu},
        Case{1e-30f, 1e-30f, 0xFFFFFFFFu}, Case{22000.0f, 0.0f, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        for (const PassType pass : {kPassLow, kPassHigh, kPassBand, kPassNotch}) {
            for (const SlopeType slope : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "cutoff " << c.cutoff << " width " << c.width << " rate " << c.rate
                             << " pass " << pass << " slope " << slope);
                Filter filter;
                configure(filter,
                          {.pass = pass,
                           .slope = slope,
                           .cutoff = c.cutoff,
                           .resonance = 1.0f,
                           .width = c.width},
                          c.rate);
                Noise noise;
                for (int n = 0; n < 2000; ++n) {
                    const float x = noise.next();
                    const StereoFrame y = filter.process({x, -x});
                    ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right));
                }
            }
        }
    }
}

TEST(FilterRobustness, ADesignThatWouldOverflowKeepsTheLastOne) {
    // At width 0 the edges follow the cutoff unclamped; the largest cutoff
    // would make the band's denominator overflow a float.
    const Design setup{.pass = kPassBand, .slope = 1, .cutoff = 1000.0f, .width = 0.0f};
    Filter filter;
    configure(filter, setup);
    Filter reference;
    configure(reference, setup);
    filter.setCutoff(kInfinity);
    // The reported edge follows the new cutoff although the old design goes on sounding. After a
    // refused design the getters show the settings, not the coefficients in use.
    EXPECT_EQ(filter.getBandHigh(), kLargest);
    for (int n = 0; n < 300; ++n) {
        const float x = sineSample(1000.0, n);
        ASSERT_TRUE(sameFrame(filter.process({x, x}), reference.process({x, x})));
    }
}

TEST(FilterRobustness, NonFiniteInputRestartsOnlyItsChannelFromSilence) {
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        for (const PassType pass : {kPassLow, kPassHigh, kPassBand, kPassNotch}) {
            for (const SlopeType slope : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << bad << " pass " << pass << " slope " << slope);
                const Design setup{.pass = pass,
                                   .slope = slope,
                                   .cutoff = 1500.0f,
                                   .resonance = 0.6f,
                                   .width = 400.0f,
                                   .radius = 0.95f};
                Filter filter;
                configure(filter, setup);
                Filter untouched;
                configure(untouched, setup);
                // Fills the memories first, so that a restart from silence can be told apart from
                // carrying on.
                for (int n = 0; n < 200; ++n) {
                    const float x = sineSample(600.0, n);
                    filter.process({x, x});
                    untouched.process({x, x});
                }
                const StereoFrame hit = filter.process({bad, 0.25f});
                EXPECT_EQ(hit.left, 0.0f);
                // The good channel must not notice the bad sample. Only the right output of this
                // second filter is ever compared, so what goes into its left does not matter.
                EXPECT_EQ(hit.right, untouched.process({0.25f, 0.25f}).right);

                // Begins one sample after the bad one, in step with the restarted left channel. If
                // any of that channel's memory had survived, the exact comparison below would
                // fail.
                Filter fresh;
                configure(fresh, setup);
                for (int n = 0; n < 300; ++n) {
                    const float x = sineSample(600.0, n);
                    const StereoFrame y = filter.process({x, x});
                    ASSERT_EQ(y.left, fresh.process({x, x}).left);
                    ASSERT_EQ(y.right, untouched.process({x, x}).right);
                }
            }
        }
    }
}

TEST(FilterThreads, SettersRaceProcessingWithoutHarm) {
    // Run under ThreadSanitizer this shows the settings and clear requests are
    // race-free; in any build the output must stay finite.
    Filter filter;
    configure(filter, {.pass = kPassLow, .slope = 2, .cutoff = 1000.0f, .resonance = 1.0f});
    filter.setOn(true);
    std::atomic<bool> done{false};
    std::thread setter([&filter, &done] {
        for (int i = 0; i < 20000; ++i) {
            // Four pass types against three slopes run through all twelve pairs in every twelve
            // rounds, while on and off alternate and ask for a clearing on every second round.
            filter.setPassType(i % 4);
            filter.setSlopeType(i % 3);
            filter.setCutoff(static_cast<float>(i % 220) * 100.0f);
            filter.setResonance(static_cast<float>(i % 5) * 0.25f);
            filter.setCentreWidth(static_cast<float>(i % 7) * 300.0f);
            filter.setPoleRadius(static_cast<float>(i % 10) * 0.1f);
            filter.setSampleRate(i % 2 == 0 ? 44100u : 48000u);
            filter.setOn(i % 2 == 0);
        }
        done = true;
    });
    Noise noise;
    bool finite = true;
    while (!done) {
        const float x = noise.next();
        const StereoFrame y = filter.process({x, x});
        // Gathers the result instead of asserting inside the loop. A failed ASSERT would return
        // while the thread is still joinable, and its destructor would then end the program.
        finite = finite && std::isfinite(y.left) && std::isfinite(y.right);
    }
    // Must come before the test ends, because the thread uses the filter and the flag by
    // reference.
    setter.join();
    EXPECT_TRUE(finite);
}

} // namespace
} // namespace quor
