/*
 * Parses user-written numbers strictly. parseNormalised trims first, then hands the rest to
 * parseNumber, which accepts no blanks, and checks the range last.
 */
#include "host/TextParsing.h"

#include "host/HostError.h"

#include <charconv>
#include <cmath>

namespace quor::text {

// The result is a view into the caller's characters, so it must not outlive them.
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
        // Without this check "+-5" would lose its plus and be read as -5.
        if (text.empty() || text.front() == '-' || text.front() == '+') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars stops quietly at "0.5x" and accepts "inf" and "nan"; the end and finiteness
    // checks refuse these.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

float parseNormalised(std::string_view text, const std::string& what) {
    const std::string_view trimmed = trim(text);
    const auto value = parseNumber(trimmed);
    if (!value || *value < 0.0 || *value > 1.0) {
        throw HostError("bad value '" + std::string(trimmed) + "' for " + what +
                        ": expected a number from 0 to 1");
    }
    return static_cast<float>(*value);
}

} // namespace quor::text
