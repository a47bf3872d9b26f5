#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// Bitmap 113: the 400 × 250 about image (at 1×), opaque everywhere.
Image paintAbout(const ArtScale& s, const Fonts& fonts);

} // namespace quor::artwork
