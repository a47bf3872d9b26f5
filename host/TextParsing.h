#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quor::text {

// Blanks (spaces, tabs, line ends) removed from both ends.
std::string_view trim(std::string_view text) noexcept;

// The whole text as a finite decimal number, or nothing: no blanks, no
// trailing characters, no "nan" or "inf".
std::optional<double> parseNumber(std::string_view text) noexcept;

// A parameter's normalised value, 0 to 1; throws HostError naming `what`
// (such as "parameter 'Filter Cutoff'") when the text is not one.
float parseNormalised(std::string_view text, const std::string& what);

} // namespace quor::text
