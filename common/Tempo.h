#pragma once

#include <cmath>

namespace quor {

// The tempo the delay follows until a host reports one.
inline constexpr float kDefaultTempo = 140.0f;

// Whether a tempo a host reports is one to follow: a positive finite number.
// Anything else means the host has no tempo to give now.
inline bool isUsableTempo(double bpm) noexcept {
    return std::isfinite(bpm) && bpm > 0.0;
}

} // namespace quor
