#pragma once

#include "clap/ClapAbi.h"
#include "core/ParameterTable.h"

#include <cstdint>
#include <optional>

namespace quor::clapparams {

// How the 28 parameters look to a CLAP host, and how a CLAP value becomes the
// normalised value (0 to 1) that the instrument core and the VST 2 build take.
//
// Continuous parameters: the CLAP value IS the normalised value, min 0, max 1,
// default from the table. Switches: stepped, 0 (off) and 1 (on), which are
// again the normalised values. Lists: stepped, min 0, max entries - 1, the
// value being the entry's index. A stepped parameter's values are integers
// to a host, so a 0-1 range would leave a host only the first and last
// entry; the index k reaches the core as the normalised k / (n - 1) that the
// VST 2 build's host sends for that entry, so the engine sees the same bits.

struct Range {
    double min = 0.0;
    double max = 1.0;
    double defaultValue = 0.0;
    bool stepped = false;
};

// [any thread] For an index 0-27.
Range rangeOf(ParameterIndex index) noexcept;
clap_param_info_flags flagsOf(ParameterIndex index) noexcept;

// [any thread] The CLAP value of a normalised value as the core reads it back.
double toClap(ParameterIndex index, float normalised) noexcept;

// [any thread] The normalised value the core takes for a CLAP value: clamped
// to the range, a list's value rounded to the nearest entry. Nothing for a
// value that is not a number (the setting stays as it is).
std::optional<float> toNormalised(ParameterIndex index, double value) noexcept;

// [any thread] A CLAP velocity (0 to 1) as a MIDI note-on velocity, 1 to 127:
// round(v * 127), so that a velocity a host made from MIDI (k / 127) comes
// back as k, and never 0, which MIDI reads as a note off. Anything not above
// 0 (a NaN too) gives 1.
std::uint8_t noteOnVelocity(double velocity) noexcept;
// The same for a release velocity, 0 to 127.
std::uint8_t noteOffVelocity(double velocity) noexcept;

} // namespace quor::clapparams
