#pragma once

#include <limits>

namespace quor {

// A double rounded to the nearest float exactly as the hardware rounds it,
// including the overflow to infinity. A plain conversion of a value beyond the
// float range is undefined behaviour, and the parameter curves meet such
// values when a host sends a normalised value far above 1.
constexpr float roundToFloat(double x) noexcept {
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and 2^128: from here on the nearest
    // float is infinity (the tie goes to the even neighbour).
    constexpr double overflow = largest + 0x1p103;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (x >= overflow) {
        return infinity;
    }
    if (x <= -overflow) {
        return -infinity;
    }
    if (x > largest) {
        return std::numeric_limits<float>::max();
    }
    if (x < -largest) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(x);
}

} // namespace quor
