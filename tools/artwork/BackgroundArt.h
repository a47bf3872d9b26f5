#pragma once

#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// Bitmap 101: the 600 × 375 panel everything else is laid on.
Image paintBackground(const Fonts& fonts);

} // namespace quor::artwork
