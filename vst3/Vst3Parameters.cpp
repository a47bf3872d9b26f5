/*
 * Converts between the host's double values and the core's floats, driven by each parameter's row
 * in parameterTable. Lists are snapped to an entry on every path, while other kinds are only
 * clamped. A value that is not a number is dropped on its way to the core and read as 0 elsewhere.
 */
#include "vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quor::vst3params {

namespace {

// Unchecked: the index must lie within the table.
const Parameter& rowOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

// Requiring two entries keeps the n - 1 divisor above zero; a shorter list is handled as
// continuous.
bool isList(const Parameter& row) {
    return row.kind == ParameterKind::list && row.entries.size() >= 2;
}

double lastEntry(const Parameter& row) {
    return static_cast<double>(row.entries.size() - 1);
}

// With 5 entries, 0.3 gives 1.2 and so entry 1. Clamping lets a NaN through, so callers must
// filter it first.
double entryOf(const Parameter& row, double normalised) {
    return std::round(std::clamp(normalised, 0.0, 1.0) * lastEntry(row));
}

// Only the top is limited; callers must rule out NaN and negatives, which the cast cannot take.
std::uint8_t midiVelocity(float velocity) {
    return static_cast<std::uint8_t>(
        std::round(std::min(static_cast<double>(velocity), 1.0) * 127.0));
}

} // namespace

vst3::int32 stepCount(ParameterIndex index) noexcept {
    const Parameter& row = rowOf(index);
    if (isList(row)) {
        return static_cast<vst3::int32>(row.entries.size() - 1);
    }
    return row.kind == ParameterKind::toggle ? 1 : 0;
}

vst3::int32 flagsOf(ParameterIndex index) noexcept {
    vst3::int32 flags = vst3::ParameterInfo::kCanAutomate;
    if (isList(rowOf(index))) {
        flags |= vst3::ParameterInfo::kIsList;
    }
    return flags;
}

double defaultValue(ParameterIndex index) noexcept {
    // Goes through fromNormalised so that a list's default lands exactly on an entry.
    return fromNormalised(index, rowOf(index).defaultValue);
}

std::optional<float> toNormalised(ParameterIndex index, double value) noexcept {
    if (std::isnan(value)) {
        return std::nullopt;
    }
    const Parameter& row = rowOf(index);
    if (isList(row)) {
        // The core's own entry value: k / (n - 1) in single precision.
        return static_cast<float>(entryOf(row, value)) / static_cast<float>(row.entries.size() - 1);
    }
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

double fromNormalised(ParameterIndex index, float normalised) noexcept {
    const Parameter& row = rowOf(index);
    const double value = std::isnan(normalised) ? 0.0 : static_cast<double>(normalised);
    if (isList(row)) {
        // A float 1/3 read from a list of 4 rounds to entry 1 and leaves as the double 1/3.
        return entryOf(row, value) / lastEntry(row);
    }
    return std::clamp(value, 0.0, 1.0);
}

double toPlain(ParameterIndex index, double normalised) noexcept {
    const Parameter& row = rowOf(index);
    const double value = std::isnan(normalised) ? 0.0 : normalised;
    return isList(row) ? entryOf(row, value) : std::clamp(value, 0.0, 1.0);
}

double fromPlain(ParameterIndex index, double plain) noexcept {
    const Parameter& row = rowOf(index);
    const double value = std::isnan(plain) ? 0.0 : plain;
    if (isList(row)) {
        // With 5 entries, plain 2.6 becomes entry 3, or 0.75, and plain 9 becomes 1.0.
        return std::round(std::clamp(value, 0.0, lastEntry(row))) / lastEntry(row);
    }
    return std::clamp(value, 0.0, 1.0);
}

std::uint8_t noteOnVelocity(float velocity) noexcept {
    // Written as a negation so that a NaN lands here too.
    if (!(velocity > 0.0f)) {
        return 1;
    }
    // 0.001 would round to 0, so it is raised to 1.
    return std::max<std::uint8_t>(midiVelocity(velocity), 1);
}

std::uint8_t noteOffVelocity(float velocity) noexcept {
    if (!(velocity > 0.0f)) {
        return 0;
    }
    return midiVelocity(velocity);
}

} // namespace quor::vst3params
