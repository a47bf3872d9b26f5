#pragma once

#include "core/HostValues.h"
#include "core/ParameterTable.h"
#include "vst3/Vst3Abi.h"

#include <optional>

namespace quor::vst3params {

// How the parameters look to a VST 3 host. Every VST 3 value is normalised
// already: continuous parameters pass through, a switch has one step, and a
// list of n entries n - 1 steps, entry k being k / (n - 1).

// [any thread]
vst3::int32 stepCount(ParameterIndex index) noexcept;
vst3::int32 flagsOf(ParameterIndex index) noexcept;
// The default as a VST 3 value.
double defaultValue(ParameterIndex index) noexcept;

// [any thread] The normalised value the core takes for a VST 3 value;
// nothing for a value that is not a number (the setting stays as it is).
inline std::optional<float> toNormalised(ParameterIndex index, double value) noexcept {
    return normalisedFromHost(index, value, ListScale::normalised);
}
// [any thread] The VST 3 value of a normalised value as the core reads it
// back: a list's entry as k / (n - 1) in double precision.
inline double fromNormalised(ParameterIndex index, float normalised) noexcept {
    return hostFromNormalised(index, normalised, ListScale::normalised);
}

// [any thread] The plain value hosts may show: a list's entry number, else
// the normalised value itself. And back.
double toPlain(ParameterIndex index, double normalised) noexcept;
double fromPlain(ParameterIndex index, double plain) noexcept;

} // namespace quor::vst3params
