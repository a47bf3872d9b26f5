/*
 * Answers a repeated level from one remembered pair, shared by curveAt() and fill(), and leaves
 * other levels to SweepCurve.
 */
#include "engine/SweepMemo.h"

#include "engine/SweepCurve.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quor {

float SweepMemo::curve(float level) {
    return SweepCurve::exact(level);
}

float SweepMemo::curveAt(float level) {
    // Compared as floats, a repeated NaN would never match and would cost a power every time.
    if (std::bit_cast<std::uint32_t>(lastLevel) != std::bit_cast<std::uint32_t>(level)) {
        lastLevel = level;
        lastFactor = curve(level);
    }
    return lastFactor;
}

void SweepMemo::fill(const float* levels, float* curves, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    const auto held = std::bit_cast<std::uint32_t>(lastLevel);
    // A single differing level sends the whole block to SweepCurve, held ones included.
    const bool allHeld = std::all_of(levels, levels + count, [held](float level) {
        return std::bit_cast<std::uint32_t>(level) == held;
    });
    if (allHeld) {
        std::fill_n(curves, count, lastFactor);
        return;
    }
    SweepCurve::fill(levels, curves, count);
    lastLevel = levels[count - 1];
    lastFactor = curves[count - 1];
}

} // namespace quor
