#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What a user types for a parameter, read back into numbers: the pieces the
// parameter rows build their text-to-value parse from. Numbers are read in
// the C locale whatever locale the host process has set, as the display texts
// are written.
namespace quor::parsing {

// A unit a number may carry, and what it multiplies the number by ("kHz" is
// 1000 Hz).
struct Unit {
    std::string_view suffix;
    double scale;
};

std::string_view trim(std::string_view text) noexcept;
bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept;

// The whole text as one finite decimal number, optionally followed by one of
// the units (any case, with or without a space); longer suffixes must come
// first in the list when one ends another ("ms" before "s").
std::optional<double> number(std::string_view text, std::span<const Unit> units = {}) noexcept;

// The entry the text names (any case, spaces ignored), also without the unit
// that the entry spells out ("24" or "24 dB" for "24dB") or with the unit
// added ("1/4 Bars" for "1/4").
std::optional<std::int32_t> entryIndex(std::string_view text, std::span<const char* const> entries,
                                       std::string_view unit = {}) noexcept;

// The normalised value in [0, 1] whose shown quantity is target, for a shown
// quantity that never falls as the value rises: the smallest value that
// reaches the target, or, if none shows it exactly, the one whose quantity is
// nearer. Bisection over the floats, so every value the mapping can take is a
// candidate.
template <typename Shown> float solveRising(double target, Shown shown) {
    float low = 0.0f;
    float high = 1.0f;
    if (!(shown(low) < target)) {
        return low;
    }
    if (shown(high) < target) {
        return high;
    }
    // shown(low) < target <= shown(high) from here on.
    for (;;) {
        const float middle = low + (high - low) * 0.5f;
        if (!(middle > low && middle < high)) {
            break;
        }
        if (shown(middle) < target) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return shown(high) - target <= target - shown(low) ? high : low;
}

// The same for a quantity that never rises as the value rises.
template <typename Shown> float solveFalling(double target, Shown shown) {
    return solveRising(-target, [&shown](float value) { return -shown(value); });
}

} // namespace quor::parsing
