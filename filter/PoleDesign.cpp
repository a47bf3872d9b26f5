#include "filter/PoleDesign.h"

#include <bit>
#include <cmath>

#include <emmintrin.h>

namespace quor {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;

// sin(h) = h * sum of (-1)^k h^2k / (2k + 1)!, to degree 21; each coefficient
// rounded to the nearest double.
constexpr double kSineSeries[] = {
    0x1.0000000000000p+0,  -0x1.5555555555555p-3,  0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13,
    0x1.71de3a556c734p-19, -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41,
    0x1.952c77030ad4ap-49, -0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66,
};

// The cosine's error as cos(w) = 1 - 2 sin^2(w / 2), for 0 <= w <= pi, so
// h = w / 2 <= pi / 2 (the halving is exact):
//   the series cut after degree 21              below 1.3e-18 absolute
//   Horner's 20 roundings on h^2 <= 2.47, where
//   sum |q_k| h^2k <= 1.47 and the sum >= 0.63  46u relative
//   h^2 and the product by h                    2u
//   so sin(h) within 48u, its square within 97u, and 2 sin^2 within 194u of
//   its value; 1 - 2 sin^2 rounds by at most 1.2e-16.
// The library's cosine is within 1 ulp (2.3e-16) of the true one, and the
// bounds below are rounded to the nearest double, within 1.2e-16 more. The
// bound used takes about twice the sum.
constexpr double kFixedBound = 1e-15;
constexpr double kSquareBound = 5e-14;

using Doubles = double __attribute__((vector_size(16)));

template <typename T> T sineSquared(T half) {
    const T z = half * half;
    T sum = T{} + kSineSeries[10];
#pragma GCC unroll 10
    for (int k = 9; k >= 0; --k) {
        sum = sum * z + kSineSeries[k];
    }
    const T sine = half * sum;
    return sine * sine;
}

Doubles squareRoot(Doubles x) {
    return std::bit_cast<Doubles>(_mm_sqrt_pd(std::bit_cast<__m128d>(x)));
}

// The design as a chain of operations that each round monotonically: given
// an interval of cosines, evaluating the chain at its two ends bounds every
// design inside it. Two angles at a time, each lane the scalar arithmetic.
// Lane by lane: the low and high pole p = t - sqrt(t^2 - 1) over t in
// [low, high].
struct PoleRange {
    Doubles low;
    Doubles high;
};

PoleRange poleOver(Doubles tLow, Doubles tHigh) {
    const Doubles rootLow = squareRoot(tLow * tLow - 1.0);
    const Doubles rootHigh = squareRoot(tHigh * tHigh - 1.0);
    return {tLow - rootHigh, tHigh - rootLow};
}

using Floats = float __attribute__((vector_size(8)));

// A lane's design, if both ends of its interval narrow to the same finite
// pair of floats: each coefficient is monotonic in the pole.
bool settled(Floats gainLow, Floats gainHigh, Floats feedbackLow, Floats feedbackHigh, int lane,
             PoleDesign& design) {
    const float gain = gainLow[lane];
    const float feedback = feedbackLow[lane];
    if (gain != gainHigh[lane] || feedback != feedbackHigh[lane] || !std::isfinite(gain) ||
        !std::isfinite(feedback)) {
        return false;
    }
    design = {gain, feedback, true};
    return true;
}

// Designs for two angles from 0 to pi; a lane whose interval of cosines
// does not settle one design is left to the library.
void designPair(bool isHighPass, const double* radians, PoleDesign* designs) {
    const Doubles w{radians[0], radians[1]};
    const Doubles s2 = sineSquared(w * 0.5);
    const Doubles cosine = 1.0 - (s2 + s2);
    const Doubles bound = kFixedBound + kSquareBound * s2;
    const Doubles lowCosine = cosine - bound;
    const Doubles highCosine = cosine + bound;
    // t = 2 + c rises with c for the high-pass; t = 2 - c falls for the low.
    const PoleRange p = isHighPass ? poleOver(2.0 + lowCosine, 2.0 + highCosine)
                                   : poleOver(2.0 - highCosine, 2.0 - lowCosine);
    // The high-pass takes gain p - 1 and feedback p, the low-pass 1 - p and
    // -p, each narrowed from double.
    const Doubles gainLow = isHighPass ? p.low - 1.0 : 1.0 - p.low;
    const Doubles gainHigh = isHighPass ? p.high - 1.0 : 1.0 - p.high;
    const Doubles feedbackLow = isHighPass ? p.low : -p.low;
    const Doubles feedbackHigh = isHighPass ? p.high : -p.high;
    const auto narrow = [](Doubles x) { return __builtin_convertvector(x, Floats); };
    for (int lane = 0; lane < 2; ++lane) {
        if (!settled(narrow(gainLow), narrow(gainHigh), narrow(feedbackLow), narrow(feedbackHigh),
                     lane, designs[lane])) {
            designs[lane] = PoleDesign::at(isHighPass, radians[lane]);
        }
    }
}

bool inRange(double radians) {
    return radians >= 0.0 && radians <= kPi;
}

} // namespace

PoleDesign PoleDesign::fromCosine(bool isHighPass, double cosine) {
    PoleDesign design;
    if (isHighPass) {
        const double c = 2.0 + cosine;
        const double p = c - std::sqrt(c * c - 1.0);
        design.b1 = static_cast<float>(p);
        design.a0 = static_cast<float>(p - 1.0);
    } else {
        const double twoMinusC = 2.0 - cosine;
        const double p = twoMinusC - std::sqrt(twoMinusC * twoMinusC - 1.0);
        design.a0 = static_cast<float>(1.0 - p);
        design.b1 = static_cast<float>(-p);
    }
    design.finite = std::isfinite(design.a0) && std::isfinite(design.b1);
    return design;
}

PoleDesign PoleDesign::at(bool isHighPass, double radians) {
    return fromCosine(isHighPass, std::cos(radians));
}

PoleDesign::Cosine PoleDesign::approximateCosine(double radians) {
    const double s2 = sineSquared(radians * 0.5);
    return {1.0 - (s2 + s2), kFixedBound + kSquareBound * s2};
}

void PoleDesign::fill(bool isHighPass, const double* radians, PoleDesign* designs,
                      std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 1 < count; i += 2) {
        if (inRange(radians[i]) && inRange(radians[i + 1])) {
            designPair(isHighPass, radians + i, designs + i);
        } else {
            designs[i] = at(isHighPass, radians[i]);
            designs[i + 1] = at(isHighPass, radians[i + 1]);
        }
    }
    if (i < count) {
        // The last angle alone, in a pair with itself.
        const double last[2] = {radians[i], radians[i]};
        PoleDesign pair[2];
        if (inRange(last[0])) {
            designPair(isHighPass, last, pair);
            designs[i] = pair[0];
        } else {
            designs[i] = at(isHighPass, last[0]);
        }
    }
}

} // namespace quor
