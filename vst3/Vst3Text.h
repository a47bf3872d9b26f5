#pragma once

#include "vst3/Vst3Abi.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quor::vst3 {

// The instrument's texts are ASCII; the format's are UTF-16.

// Writes `text` widened into `destination` of `capacity` units, cut to fit,
// always terminated.
void copyToUtf16(char16* destination, std::size_t capacity, std::string_view text) noexcept;
// Writes `text` into a char8 field of `capacity` bytes, cut to fit, always
// terminated.
void copyToChars(char8* destination, std::size_t capacity, std::string_view text) noexcept;
// A host's UTF-16 text, at most `capacity` units and up to its terminator, as
// ASCII; nothing (an empty result and false) when it holds any other character.
bool asciiOf(const char16* text, std::size_t capacity, std::string& out);

} // namespace quor::vst3
