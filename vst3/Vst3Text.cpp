/*
 * Copies text between the instrument's 8-bit strings and a host's fixed buffers, cutting whatever
 * does not fit.
 */
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>

namespace quor::vst3 {

void copyToUtf16(char16* destination, std::size_t capacity, std::string_view text) noexcept {
    if (destination == nullptr || capacity == 0) {
        return;
    }
    // One unit is kept for the terminator: a capacity of 4 takes 3 characters.
    const std::size_t length = std::min(text.size(), capacity - 1);
    for (std::size_t i = 0; i < length; ++i) {
        // Through unsigned char, because a signed char above 0x7F would widen to 0xFF80 or more.
        destination[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
    }
    destination[length] = u'\0';
}

void copyToChars(char8* destination, std::size_t capacity, std::string_view text) noexcept {
    if (destination == nullptr || capacity == 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), capacity - 1);
    // An empty view may have null data, which memcpy must not be given.
    if (length > 0) {
        std::memcpy(destination, text.data(), length);
    }
    destination[length] = '\0';
}

bool asciiOf(const char16* text, std::size_t capacity, std::string& out) {
    out.clear();
    if (text == nullptr) {
        return false;
    }
    // The capacity is tested first, so an unterminated buffer is not read past its end.
    for (std::size_t i = 0; i < capacity && text[i] != u'\0'; ++i) {
        if (text[i] > 0x7F) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<char>(text[i]));
    }
    return true;
}

} // namespace quor::vst3
