#pragma once

#include <cstdint>
#include <string_view>

namespace quor::product {

// Who made the instrument and which release it is, the same in every format.
inline constexpr std::string_view kVendor = "Varnel";
inline constexpr std::string_view kName = "Quor";
inline constexpr std::string_view kDescription =
    "Monophonic two-oscillator subtractive synthesiser";
inline constexpr std::string_view kVersion = "1.0.0";
// The version as one number, major * 1000 + minor * 100 + patch * 10, the
// form VST 2 hosts compare.
inline constexpr std::int32_t kVersionNumber = 1000;

} // namespace quor::product
