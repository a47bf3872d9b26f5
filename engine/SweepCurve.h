#pragma once

#include <cstdint>

namespace quor {

// The filter envelope's sweep curve from level 0 to 1: 2^level - 1 as the
// shared exponential scale writes it, 10^(level * log10 2) - 1, with the power
// taken by the library in double precision and the result narrowed to float.
//
// fill() gives exactly those floats, faster: it takes the power from a
// polynomial whose error is bounded, and keeps the result only where every
// double within that bound of it (the library's answer among them) narrows to
// the same float; anywhere else it asks the library. Since the float is 29
// bits coarser than the double, that fallback is rare.
//
// Threads: pure functions; any thread.
class SweepCurve {
public:
    // The library's curve at one level.
    static float exact(float level);
    // exact(levels[i]) into curves[i] for `count` levels; the arrays may be
    // the same.
    static void fill(const float* levels, float* curves, std::int32_t count);

    // For tests: the polynomial's 10^(level * log10 2), which is within
    // kPowerBound of the true power for every level from 0 to 1.
    static double approximatePower(float level);
    // The distance from the true power that approximatePower() and the
    // library together stay within, with room to spare.
    static constexpr double kPowerBound = 4e-14;
};

} // namespace quor
