#pragma once

#include "gui/CPixelBuffer.h"

#include <optional>
#include <span>

namespace quor::gui {

// Reads an uncompressed 24-bit Windows bitmap in either of the two forms the
// artwork comes in: a whole .bmp file (BITMAPFILEHEADER, then the info header)
// as compiled into the Linux build, or a bare BITMAPINFOHEADER followed by
// its pixels, as a Windows module resource hands it out. Rows may be stored
// bottom-up (positive height) or top-down (negative height), each padded to
// a multiple of 4 bytes. Anything else, or too few bytes, gives nothing.
std::optional<CPixelBuffer> decodeBmp(std::span<const unsigned char> bytes);

} // namespace quor::gui
