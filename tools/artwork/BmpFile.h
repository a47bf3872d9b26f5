#pragma once

#include "tools/artwork/Image.h"

#include <string>

namespace quor::artwork {

// Writes a 24-bit Windows bitmap: file header, 40-byte info header, rows
// bottom-up in blue-green-red order, each padded to four bytes. This is the
// plainest form every loader (and the resource compiler) takes.
void writeBmp(const std::string& path, const Image& image);

} // namespace quor::artwork
