#include "tools/artwork/CaptionArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Layer.h"

namespace quor::artwork {

namespace {

// The text is centred on the knob's centre line, not on the bitmap's, since
// the narrow label is one column off centre under the knob. Its baseline is
// the background's caption row, both on the grid of the same size, so the
// label lies on the panel without a seam.
Image caption(const ArtScale& s, const Fonts& fonts, const Rect& place, const char* text,
              Rgb colour) {
    const Rect p = s.place(place);
    const double knobCentre = s.place(layout::kResWidthKnob).left + smallKnobDesign(s).centreX;
    const double baseline = s.px(type::kLowerKnobCaptionBaseline) - p.top;
    Layer layer(p.width(), p.height());
    fonts.regular.drawCentred(layer, text, knobCentre - p.left, baseline, s.len(type::kCaptionSize),
                              colour);
    Image image(p.width(), p.height(), colours::kPanelFill);
    image.composite(layer, 0, 0);
    return image;
}

} // namespace

Image paintResLabel(const ArtScale& s, const Fonts& fonts) {
    return caption(s, fonts, layout::kResLabel, "res", colours::kCaption);
}

Image paintResLabelGreyed(const ArtScale& s, const Fonts& fonts) {
    return caption(s, fonts, layout::kResLabel, "res", colours::kCaptionGreyed);
}

Image paintWidthLabel(const ArtScale& s, const Fonts& fonts) {
    return caption(s, fonts, layout::kWidthLabel, "width", colours::kCaption);
}

} // namespace quor::artwork
