#pragma once

#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// Bitmap 113: the 400 × 250 about image, opaque everywhere.
Image paintAbout(const Fonts& fonts);

} // namespace quor::artwork
