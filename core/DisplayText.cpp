/*
 * Builds a parameter's text piece by piece in a fixed buffer; numbers are formatted in a local
 * array first and then passed through append, whose one length check bounds them all.
 */
#include "core/DisplayText.h"

#include <algorithm>
#include <charconv>

namespace quor {

// Text past the 23rd character is dropped silently: with 20 held, a piece of 5 adds only its first
// 3.
DisplayText& DisplayText::append(std::string_view text) {
    const std::size_t count = std::min(text.size(), kCapacity - length);
    std::copy_n(text.data(), count, buffer.data() + length);
    length += count;
    return *this;
}

DisplayText& DisplayText::appendUnsigned(std::uint32_t value) {
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return append({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

DisplayText& DisplayText::appendFixed(double value, int places) {
    // Room for the widest double in fixed notation: 309 digits, sign, point
    // and the places.
    std::array<char, 330> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, places);
    // More places than the array has room for leave the text as it was.
    if (result.ec != std::errc{}) {
        return *this;
    }
    return append({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

void DisplayText::copyTo(char* destination) const {
    if (destination == nullptr) {
        return;
    }
    std::copy_n(buffer.data(), length, destination);
    // Needs length + 1 bytes, at most 24.
    destination[length] = '\0';
}

} // namespace quor
