#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Image.h"
#include "tools/artwork/Layer.h"

namespace quor::artwork {

inline constexpr int kKnobFrames = 129;

struct KnobDesign {
    int width = 0;
    int frameHeight = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    Rgb dark; // just clockwise of the pointer edge
    Rgb mid;
    Rgb light; // just anticlockwise of it: the bright side of the edge
    Rgb rim;
    double shadowOffset = 0.0;
    double shadowSoftness = 0.0;
    double rimLine = 0.0; // the dark line round the very edge
};

KnobDesign smallKnobDesign(const ArtScale& s);
KnobDesign largeKnobDesign(const ArtScale& s);

// The pointer edge's angle in frame `frame`, clockwise from twelve o'clock:
// lower left at the minimum, over the top, lower right at the maximum.
double knobPointerAngle(int frame);

Layer renderKnobFrame(const KnobDesign& design, int frame);

// Bitmap 102: 129 frames on the panel fill.
Image paintSmallKnobStrip(const ArtScale& s);
// Bitmap 103: frame 0 washed out, the cover of a knob that does nothing.
Image paintSmallKnobGreyed(const ArtScale& s);
// Bitmap 104: 129 frames; its edges blend with the background it stands on,
// which is the gradient, not a panel: the background of the same size.
Image paintLargeKnobStrip(const ArtScale& s, const Image& background);

} // namespace quor::artwork
