#pragma once

#include "gui/CPixelBuffer.h"

#include <string>

namespace quor::gui {

// Writes the pixels as an 8-bit RGB PNG file; false if the buffer is empty or
// the file cannot be written.
bool writePng(const std::string& path, const CPixelBuffer& pixels);

} // namespace quor::gui
