#pragma once

#include "vst/VstAbi.h"

#include <cstddef>
#include <string_view>

namespace quor {

// The host asks for parameter names, labels and display texts without saying
// how large its buffer is, and the interface's nominal eight characters would
// cut most of ours ("Filter Centre Width" has 19). We write each text whole,
// but never more than this many bytes including the terminating zero; every
// name, label and display text of the instrument fits.
inline constexpr std::size_t kParameterTextSize = 24;

// Vendor and product strings: the interface's 64 bytes, terminator included.
inline constexpr std::size_t kHostStringSize = vst::kVstMaxVendorStrLen;
static_assert(vst::kVstMaxProductStrLen == kHostStringSize);

// Copies text into destination, cut to size - 1 characters, always
// zero-terminated. Writes nothing when destination is null or size is 0.
void copyText(char* destination, std::string_view text, std::size_t size) noexcept;

} // namespace quor
