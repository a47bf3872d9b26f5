/*
 * Converts between the core's parameter values and the steps, flags and plain values a VST 3 host
 * works with. Each function first asks entryCount whether the parameter is a list, where 0 means
 * it is not.
 */
#include "vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quor::vst3params {

vst3::int32 stepCount(ParameterIndex index) noexcept {
    // A list of five entries has 4 steps; a result of 0 marks a continuous parameter.
    if (const std::size_t entries = entryCount(index); entries != 0) {
        return static_cast<vst3::int32>(entries - 1);
    }
    return parameterTable[static_cast<std::size_t>(index)].kind == ParameterKind::toggle ? 1 : 0;
}

vst3::int32 flagsOf(ParameterIndex index) noexcept {
    vst3::int32 flags = vst3::ParameterInfo::kCanAutomate;
    if (entryCount(index) != 0) {
        flags |= vst3::ParameterInfo::kIsList;
    }
    return flags;
}

double defaultValue(ParameterIndex index) noexcept {
    return fromNormalised(index, parameterTable[static_cast<std::size_t>(index)].defaultValue);
}

double toPlain(ParameterIndex index, double normalised) noexcept {
    // NaN is replaced first because std::clamp would let it through. In a five-entry list, 0.6
    // then becomes 2.4 and rounds to entry 2.
    const double value = std::clamp(std::isnan(normalised) ? 0.0 : normalised, 0.0, 1.0);
    const std::size_t entries = entryCount(index);
    return entries != 0 ? std::round(value * static_cast<double>(entries - 1)) : value;
}

double fromPlain(ParameterIndex index, double plain) noexcept {
    const double value = std::isnan(plain) ? 0.0 : plain;
    const std::size_t entries = entryCount(index);
    if (entries == 0) {
        return std::clamp(value, 0.0, 1.0);
    }
    const auto last = static_cast<double>(entries - 1);
    // With five entries, plain 2.6 rounds to 3 and returns 0.75.
    return std::round(std::clamp(value, 0.0, last)) / last;
}

} // namespace quor::vst3params
