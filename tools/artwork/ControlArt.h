#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Image.h"

namespace quor::artwork {

// The small controls; each keyed one is blended with the panel fill it sits on.

// Marker rows of the slider scale: where the handle's centre line lies at
// 0, 1/4, 1/2, 3/4 and 1 (the handle travels 38 rows), at 1×.
inline constexpr int kSliderScaleRows[] = {42, 33, 23, 13, 4};

// Sizes at 1×; each side v is scaled(v) at the other sizes, frames included.
Image paintSliderTrack(const ArtScale& s);  // 105: 15 × 48
Image paintSliderHandle(const ArtScale& s); // 106: 15 × 10
Image paintSwitch(const ArtScale& s);       // 107: 16 × 20, ball left then ball right
Image paintLight(const ArtScale& s);        // 108: 13 × 26, off then on
Image paintMenuField(const ArtScale& s);    // 109: 76 × 15, no key colour anywhere

} // namespace quor::artwork
