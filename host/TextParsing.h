#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quor::text {

// Blanks (spaces, tabs, line ends) removed from both ends.
std::string_view trim(std::string_view text) noexcept;

// The whole text as a finite decimal number, or nothing: no blanks, no
// trailing characters, no "nan" or "inf".
std::optional<double> parseNumber(std::string_view text) noexcept;

// User text made safe to print inside a message, in single quotes: control
// bytes (a NUL, an escape sequence) written as \xNN, and anything longer
// than kLongestQuote bytes cut short with "...".
inline constexpr std::size_t kLongestQuote = 80;
std::string quoted(std::string_view text);
// A path in single quotes, control bytes escaped, never cut short.
std::string quotedPath(std::string_view path);
// The same without the quotes, for whole messages that may carry such text.
std::string printable(std::string_view text);

// The spelling of a normalised value that no display text can be mistaken
// for: "norm:0.25".
inline constexpr std::string_view kNormalisedPrefix = "norm:";
// The number after the prefix, if the text starts with it (any case).
std::optional<std::string_view> normalisedPart(std::string_view text) noexcept;

// A parameter's normalised value, 0 to 1; throws HostError naming `what`
// (such as "parameter 'Filter Cutoff'") when the text is not one.
float parseNormalised(std::string_view text, const std::string& what);

} // namespace quor::text
