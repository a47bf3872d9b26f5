#pragma once

#include "filter/Filter.h"

#include <cstdint>

namespace quor {

// The last step of the filter envelope's sweep: its level, the power of the
// sweep curve there and the filter design that followed. A held sustain level
// (or any level met twice running) then costs neither the power nor the
// design. Keys are compared bit for bit and a step met with any other key
// computes afresh, so the memo changes which calls are made, never a bit of
// what they give.
//
// Threads: owned by the audio thread; nothing else reads or writes it.
class SweepMemo {
public:
    // The sweep from level 0 to 1 along the shared exponential curve.
    static float curve(float level);
    // curve(level), remembered for the next call.
    float curveAt(float level); // [audio thread]
    // curveAt() for each of `count` levels into curves (which may be levels):
    // a block that holds the remembered level throughout (a sustain) takes
    // its curve without a power, any other block takes SweepCurve::fill.
    void fill(const float* levels, float* curves, std::int32_t count); // [audio thread]
    Filter::DesignMemo& design() { return lastDesign; }                // [audio thread]

private:
    float lastLevel = 0.0f;
    float lastFactor = curve(0.0f);
    Filter::DesignMemo lastDesign;
};

} // namespace quor
