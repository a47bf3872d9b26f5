/*
 * Converts list entries, continuous values and velocities between a host's scale and the core's.
 * Both parameter directions ask entryCount first: 0 means a continuous value that is just clamped,
 * anything else a list that is snapped to a whole entry.
 */
#include "core/HostValues.h"

#include "common/Saturate.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

double lastEntry(std::size_t entries) {
    return static_cast<double>(entries - 1);
}

std::uint8_t midiVelocity(double velocity) {
    return static_cast<std::uint8_t>(std::round(std::min(velocity, 1.0) * 127.0));
}

} // namespace

// A list with fewer than two entries also gives 0, so the divisions by entries - 1 in the two host
// conversions never divide by zero.
std::size_t entryCount(ParameterIndex index) noexcept {
    const Parameter* row = findParameter(index);
    return row != nullptr && row->kind == ParameterKind::list && row->entries.size() >= 2
               ? row->entries.size()
               : 0;
}

std::uint8_t selectEntry(float normalised, std::size_t entries) noexcept {
    const float clamped = std::clamp(normalised, 0.0f, 1.0f);
    // Truncates where the host conversions round: with 5 entries 0.74 gives 2.96 and picks entry
    // 2, and the last entry needs a full 1.
    return saturatingTruncate<std::uint8_t>(clamped * static_cast<float>(entries - 1));
}

float entryValue(std::int32_t entry, std::size_t entries) noexcept {
    return static_cast<float>(entry) / static_cast<float>(entries - 1);
}

std::optional<float> normalisedFromHost(ParameterIndex index, double hostValue,
                                        ListScale scale) noexcept {
    if (std::isnan(hostValue)) {
        return std::nullopt;
    }
    const std::size_t entries = entryCount(index);
    if (entries == 0) {
        return static_cast<float>(std::clamp(hostValue, 0.0, 1.0));
    }
    const double steps =
        scale == ListScale::entryIndex ? hostValue : hostValue * lastEntry(entries);
    // Clamping first keeps infinities within the cast's range. On the 0-1 scale with 4 entries,
    // 0.4 becomes 1.2 steps, entry 1, and returns 1/3.
    const double entry = std::round(std::clamp(steps, 0.0, lastEntry(entries)));
    return entryValue(static_cast<std::int32_t>(entry), entries);
}

double hostFromNormalised(ParameterIndex index, float normalised, ListScale scale) noexcept {
    const double value = std::isnan(normalised) ? 0.0 : static_cast<double>(normalised);
    const std::size_t entries = entryCount(index);
    if (entries == 0) {
        return std::clamp(value, 0.0, 1.0);
    }
    // Rounding removes single-precision error: 1/3 read back from a 4-entry list gives 1.00000003
    // steps, which must count as entry 1.
    const double entry = std::round(std::clamp(value, 0.0, 1.0) * lastEntry(entries));
    return scale == ListScale::entryIndex ? entry : entry / lastEntry(entries);
}

std::uint8_t noteOnVelocity(double velocity) noexcept {
    if (!(velocity > 0.0)) {
        return 1;
    }
    // A faint note such as 0.001 rounds to 0 and is raised to 1 here.
    return std::max<std::uint8_t>(midiVelocity(velocity), 1);
}

std::uint8_t noteOffVelocity(double velocity) noexcept {
    if (!(velocity > 0.0)) {
        return 0;
    }
    return midiVelocity(velocity);
}

} // namespace quor
