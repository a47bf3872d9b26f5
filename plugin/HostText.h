#pragma once

#include "core/DisplayText.h"
#include "vst/VstAbi.h"

#include <cstddef>
#include <string_view>

namespace quor {

// Vendor and product strings: the interface's 64 bytes, terminator included.
inline constexpr std::size_t kHostStringSize = vst::kVstMaxVendorStrLen;
static_assert(vst::kVstMaxProductStrLen == kHostStringSize);

// Copies text into destination, cut to size - 1 characters, always
// zero-terminated. Writes nothing when destination is null or size is 0.
void copyText(char* destination, std::string_view text, std::size_t size) noexcept;

} // namespace quor
