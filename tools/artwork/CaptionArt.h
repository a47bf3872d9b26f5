#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// Bitmaps 110–112: the resonance / width knob's captions, drawn exactly as the
// background draws its own captions, on the panel fill.
Image paintResLabel(const ArtScale& s, const Fonts& fonts);       // 110
Image paintResLabelGreyed(const ArtScale& s, const Fonts& fonts); // 111
Image paintWidthLabel(const ArtScale& s, const Fonts& fonts);     // 112

} // namespace quor::artwork
