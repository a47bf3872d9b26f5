#pragma once

#include "gui/CPixelBuffer.h"

#include <optional>
#include <string>

namespace quor::gui {

// Reads a PNG file of any colour type as opaque pixels (an alpha channel is
// composed over black); nothing if the file cannot be read or is larger than
// a pixel buffer may be.
std::optional<CPixelBuffer> readPng(const std::string& path);

} // namespace quor::gui
