#pragma once

#include "core/ParameterTable.h"
#include "vst3/Vst3Abi.h"

#include <cstdint>
#include <optional>

namespace quor::vst3params {

// How the 28 parameters look to a VST 3 host, and how a VST 3 value becomes
// the normalised value (0 to 1) that the instrument core and the VST 2 build
// take.
//
// Every VST 3 value is normalised already. Continuous parameters pass through
// (clamped to 0-1). A switch has one step: 0 off, 1 on. A list of n entries
// has n - 1 steps, entry k being k / (n - 1); whatever a host sends is snapped
// to the nearest entry and reaches the core as the single-precision
// k / (n - 1) a VST 2 host sends for that entry, so the engine sees the same
// bits in either build.

// [any thread] For an index 0-27.
vst3::int32 stepCount(ParameterIndex index) noexcept;
vst3::int32 flagsOf(ParameterIndex index) noexcept;
// The default as a VST 3 value.
double defaultValue(ParameterIndex index) noexcept;

// [any thread] The normalised value the core takes for a VST 3 value;
// nothing for a value that is not a number (the setting stays as it is).
std::optional<float> toNormalised(ParameterIndex index, double value) noexcept;
// [any thread] The VST 3 value of a normalised value as the core reads it
// back: a list's entry as k / (n - 1) in double precision.
double fromNormalised(ParameterIndex index, float normalised) noexcept;

// [any thread] The plain value hosts may show: a list's entry number, else
// the normalised value itself. And back.
double toPlain(ParameterIndex index, double normalised) noexcept;
double fromPlain(ParameterIndex index, double plain) noexcept;

// [audio thread] A VST 3 velocity (0 to 1) as MIDI's: round(v * 127), so that
// a velocity a host made from MIDI (k / 127) comes back as k. A note on's is
// never 0, which MIDI reads as a note off; anything not above 0 (a NaN too)
// gives 1, and a release's 0.
std::uint8_t noteOnVelocity(float velocity) noexcept;
std::uint8_t noteOffVelocity(float velocity) noexcept;

} // namespace quor::vst3params
