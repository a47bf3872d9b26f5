#pragma once

#include "core/ParameterTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// How the values a host holds stand for the core's: a list's entries and
// their normalised values, a switch's two states, a note's velocity. Every
// format reaches the engine through these, so that a list entry or a
// velocity gives the same bits whichever host sent it.
namespace quor {

// [any thread] The number of entries of a list parameter; 0 for any other.
std::size_t entryCount(ParameterIndex index) noexcept;

// [any thread] Entry trunc(v * (n - 1)) of an n-entry list: the entry the
// core plays for a normalised value. The components do not bound their list
// indices, so a value outside [0, 1] picks the first or last entry.
std::uint8_t selectEntry(float normalised, std::size_t entries) noexcept;

// [any thread] The normalised value k / (n - 1) of entry k, in single
// precision: the value a list reads back. For lists of 3 and 5 entries it is
// bit for bit the product with 0.5 or 0.25.
float entryValue(std::int32_t entry, std::size_t entries) noexcept;

// How a host counts a list's values: by entry index (CLAP, LV2: 0 to n - 1),
// or on the 0-1 scale that VST hosts use for every parameter.
enum class ListScale { entryIndex, normalised };

// [any thread] The normalised value the core takes for a host's value:
// clamped to the range, a list's value rounded to its nearest entry. Nothing
// for a value that is not a number: the setting stays as it is.
std::optional<float> normalisedFromHost(ParameterIndex index, double hostValue,
                                        ListScale scale) noexcept;
// [any thread] The host's value for a normalised value as the core reads it
// back; a NaN reads as 0.
double hostFromNormalised(ParameterIndex index, float normalised, ListScale scale) noexcept;

// [any thread] A host's note velocity (0 to 1) as MIDI's: round(v * 127),
// so that a velocity a host made from MIDI (k / 127) comes back as k. A note
// on never gets 0, which MIDI reads as a note off: anything not above 0 (a
// NaN too) gives 1. A release velocity runs from 0.
std::uint8_t noteOnVelocity(double velocity) noexcept;
std::uint8_t noteOffVelocity(double velocity) noexcept;

} // namespace quor
