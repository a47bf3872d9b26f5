#include "engine/SweepMemo.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace quor {

namespace {

// The shared exponential curve from 0 to 1: 10^(e * log10(1 - 0 + 1)) + 0 - 1,
// which is 2^e - 1. The logarithm of the constant span is taken once; the
// power is not, because 2^e - 1 written any other way would differ in the
// last bits.
constexpr double kSweepMin = 0.0;
const double kSweepLog = std::log10(static_cast<double>(1.0f - 0.0f + 1.0f));

} // namespace

float SweepMemo::curve(float level) {
    const double power = std::pow(10.0, static_cast<double>(level) * kSweepLog);
    return static_cast<float>((power + kSweepMin) - 1.0);
}

float SweepMemo::curveAt(float level) {
    if (std::bit_cast<std::uint32_t>(lastLevel) != std::bit_cast<std::uint32_t>(level)) {
        lastLevel = level;
        lastFactor = curve(level);
    }
    return lastFactor;
}

} // namespace quor
