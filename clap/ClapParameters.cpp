/*
 * Converts between the core's normalised values and what a CLAP host sees, using the rows of
 * parameterTable. The range, the flags and both conversions share isList, so they agree on which
 * parameters count in entries; the velocity functions stand apart.
 */
#include "clap/ClapParameters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quor::clapparams {

namespace {

const Parameter& rowOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

// Two entries are required because toNormalised divides by size - 1; a shorter list is handled as
// a plain 0 to 1 value.
bool isList(const Parameter& row) {
    return row.kind == ParameterKind::list && row.entries.size() >= 2;
}

double lastEntry(const Parameter& row) {
    return static_cast<double>(row.entries.size() - 1);
}

} // namespace

Range rangeOf(ParameterIndex index) noexcept {
    const Parameter& row = rowOf(index);
    if (isList(row)) {
        return {0.0, lastEntry(row), toClap(index, row.defaultValue), true};
    }
    return {0.0, 1.0, static_cast<double>(row.defaultValue), row.kind == ParameterKind::toggle};
}

clap_param_info_flags flagsOf(ParameterIndex index) noexcept {
    clap_param_info_flags flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (rangeOf(index).stepped) {
        flags |= CLAP_PARAM_IS_STEPPED;
    }
    if (isList(rowOf(index))) {
        flags |= CLAP_PARAM_IS_ENUM;
    }
    return flags;
}

double toClap(ParameterIndex index, float normalised) noexcept {
    const Parameter& row = rowOf(index);
    if (isList(row)) {
        const double entry = std::round(static_cast<double>(normalised) * lastEntry(row));
        return std::clamp(entry, 0.0, lastEntry(row));
    }
    return static_cast<double>(normalised);
}

std::optional<float> toNormalised(ParameterIndex index, double value) noexcept {
    // Tested first because std::clamp lets a NaN through.
    if (std::isnan(value)) {
        return std::nullopt;
    }
    const Parameter& row = rowOf(index);
    if (isList(row)) {
        // With four entries, 1.6 rounds to entry 2 and returns 2 / 3.
        const double entry = std::round(std::clamp(value, 0.0, lastEntry(row)));
        // The core's own entry value: k / (n - 1) in single precision.
        return static_cast<float>(entry) / static_cast<float>(row.entries.size() - 1);
    }
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

std::uint8_t noteOnVelocity(double velocity) noexcept {
    // Written as a negation because a comparison with NaN is false.
    if (!(velocity > 0.0)) {
        return 1;
    }
    const double scaled = std::round(std::min(velocity, 1.0) * 127.0);
    // A velocity of 0.001 scales to 0.127 and rounds to 0, which is raised to 1.
    return static_cast<std::uint8_t>(std::max(scaled, 1.0));
}

std::uint8_t noteOffVelocity(double velocity) noexcept {
    if (!(velocity > 0.0)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::round(std::min(velocity, 1.0) * 127.0));
}

} // namespace quor::clapparams
