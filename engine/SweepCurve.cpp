#include "engine/SweepCurve.h"

#include <cmath>

namespace quor {

namespace {

// The span's logarithm, as the shared scale takes it: log10(1 - 0 + 1).
const double kSweepLog = std::log10(static_cast<double>(1.0f - 0.0f + 1.0f));
constexpr double kSweepMin = 0.0;

using Doubles = double __attribute__((vector_size(16)));

// 10^x = 2^(x log2 10) = sqrt(2) 2^r with r = x log2 10 - 1/2, and 2^r from
// its Taylor series to degree 13. For a level from 0 to 1, |r| <= 1/2 (plus a
// rounding), and the error of the result relative to 10^x is below 6.5e-15:
//   the product x log2 10, rounded twice      1.6e-16
//   r, exact from 1/4 on, else within 2^-55   0.2e-16
//   the series cut after degree 13            0.1e-16
//   the coefficients, each rounded            2.2e-16
//   Horner's 26 roundings, at most
//   26u sum |c_k r^k| / 2^r                   5.8e-15
//   sqrt(2) and its product                   2.2e-16
// The power lies in [1, 2], so that is 1.3e-14 absolute; the library's pow
// is within 1 ulp (2.2e-16) of the true power. kPowerBound takes three
// times their sum.
constexpr double kLog2Of10 = 0x1.a934f0979a371p+1;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
// ln(2)^k / k!, each rounded to the nearest double.
constexpr double kSeries[] = {
    0x1.0000000000000p+0,  0x1.62e42fefa39efp-1,  0x1.ebfbdff82c58fp-3,  0x1.c6b08d704a0c0p-5,
    0x1.3b2ab6fba4e77p-7,  0x1.5d87fe78a6731p-10, 0x1.430912f86c787p-13, 0x1.ffcbfc588b0c7p-17,
    0x1.62c0223a5c824p-20, 0x1.b5253d395e7c4p-24, 0x1.e4cf5158b8ecap-28, 0x1.e8cac7351bb25p-32,
    0x1.c3bd650fc2986p-36, 0x1.816193166d0f9p-40,
};

template <typename T> T power(T x) {
    const T r = x * kLog2Of10 - 0.5;
    T sum = T{} + kSeries[13];
    // Unrolled, so the coefficients are constants in the instruction stream.
#pragma GCC unroll 13
    for (int k = 12; k >= 0; --k) {
        sum = sum * r + kSeries[k];
    }
    return sum * kSqrt2;
}

float narrowCurve(double power) {
    return static_cast<float>((power + kSweepMin) - 1.0);
}

bool inRange(float level) {
    return level >= 0.0f && level <= 1.0f;
}

// The curve from an approximate power, or the library's where the bound
// leaves the float in doubt (and outside the levels the bound covers).
float settle(float level, double approximate) {
    if (inRange(level)) {
        const float low = narrowCurve(approximate - SweepCurve::kPowerBound);
        const float high = narrowCurve(approximate + SweepCurve::kPowerBound);
        if (low == high) {
            return low;
        }
    }
    return SweepCurve::exact(level);
}

} // namespace

float SweepCurve::exact(float level) {
    const double power = std::pow(10.0, static_cast<double>(level) * kSweepLog);
    return narrowCurve(power);
}

double SweepCurve::approximatePower(float level) {
    return power(static_cast<double>(level) * kSweepLog);
}

void SweepCurve::fill(const float* levels, float* curves, std::int32_t count) {
    std::int32_t i = 0;
    // Two levels per vector: each lane is the scalar arithmetic, operation
    // for operation.
    for (; i + 1 < count; i += 2) {
        const float first = levels[i];
        const float second = levels[i + 1];
        const Doubles x =
            Doubles{static_cast<double>(first), static_cast<double>(second)} * kSweepLog;
        const Doubles p = power(x);
        curves[i] = settle(first, p[0]);
        curves[i + 1] = settle(second, p[1]);
    }
    for (; i < count; ++i) {
        curves[i] = settle(levels[i], approximatePower(levels[i]));
    }
}

} // namespace quor
