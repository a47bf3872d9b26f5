#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// Bitmap 101: the 600 × 375 panel everything else is laid on (at 1×).
Image paintBackground(const ArtScale& s, const Fonts& fonts);

} // namespace quor::artwork
