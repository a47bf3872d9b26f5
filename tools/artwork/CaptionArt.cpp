#include "tools/artwork/CaptionArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Layer.h"

namespace quor::artwork {

namespace {

// The text is centred on the knob's centre line, not on the bitmap's, since
// the narrow label is one column off centre under the knob.
Image caption(const Fonts& fonts, const Rect& place, const char* text, double baseline,
              Rgb colour) {
    Layer layer(place.width(), place.height());
    fonts.regular.drawCentred(layer, text, layout::kResWidthKnob.centreX() - place.left, baseline,
                              type::kCaptionSize, colour);
    Image image(place.width(), place.height(), colours::kPanelFill);
    image.composite(layer, 0, 0);
    return image;
}

} // namespace

Image paintResLabel(const Fonts& fonts) {
    return caption(fonts, layout::kResLabel, "res", type::kResLabelBaseline, colours::kCaption);
}

Image paintResLabelGreyed(const Fonts& fonts) {
    return caption(fonts, layout::kResLabel, "res", type::kResLabelBaseline,
                   colours::kCaptionGreyed);
}

Image paintWidthLabel(const Fonts& fonts) {
    return caption(fonts, layout::kWidthLabel, "width", type::kWidthLabelBaseline,
                   colours::kCaption);
}

} // namespace quor::artwork
