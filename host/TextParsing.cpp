/*
 * Turns text from users into numbers and makes such text printable in messages. The parsers answer
 * an empty optional for text they cannot read, and parseNormalised() builds on them and on
 * quoted() to throw one complete error instead. Views that come back point into the caller's text,
 * which must outlive them.
 */
#include "host/TextParsing.h"

#include "host/UsageError.h"

#include <charconv>
#include <cmath>

namespace quor::text {

std::string_view trim(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<double> parseNumber(std::string_view text) noexcept {
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars takes no leading '+', which people write for values.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // A second sign is refused here because from_chars would accept the minus: "+-5" would
        // otherwise read as -5.
        if (text.empty() || text.front() == '-' || text.front() == '+') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Each test stops a different input: "1e999" is out of range, "12 Hz" leaves characters
    // unread, and "inf" parses but is not finite.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string printable(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Going through unsigned char keeps bytes from 0x80 up, such as those of UTF-8 letters,
        // out of the control range where char is signed. Byte 0x1b becomes \x1b: the high half
        // gives 1, the low half b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string quoted(std::string_view text) {
    const bool cut = text.size() > kLongestQuote;
    // The cut comes before escaping, so no escape is split, and the limit counts input bytes: 80
    // NUL bytes show as 320 characters.
    return "'" + printable(text.substr(0, kLongestQuote)) + (cut ? "...'" : "'");
}

std::string quotedPath(std::string_view path) {
    return "'" + printable(path) + "'";
}

// Blanks may surround the number as well as the whole text: " Norm: 0.5 " gives "0.5". A bare
// "norm:" gives an empty view, not an empty optional, so a caller can tell it from text without
// the prefix.
std::optional<std::string_view> normalisedPart(std::string_view text) noexcept {
    text = trim(text);
    if (text.size() < kNormalisedPrefix.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kNormalisedPrefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kNormalisedPrefix[i]) {
            return std::nullopt;
        }
    }
    return trim(text.substr(kNormalisedPrefix.size()));
}

float parseNormalised(std::string_view text, const std::string& what) {
    const std::string_view trimmed = trim(text);
    // Without the prefix the whole text is taken as the number, so "0.25" and "norm:0.25" give the
    // same value; a bare "norm:" fails in parseNumber().
    const auto value = parseNumber(normalisedPart(trimmed).value_or(trimmed));
    if (!value || *value < 0.0 || *value > 1.0) {
        throw UsageError("bad value " + quoted(trimmed) + " for " + what +
                         ": expected a number from 0 to 1, or norm:0 to norm:1");
    }
    return static_cast<float>(*value);
}

} // namespace quor::text
