/*
 * Paints one whole set of the editor's bitmaps at a given scale and lists them with their ids and
 * file names. paintArtwork fills an Artwork, passing each picture through quantized() before it is
 * stored; files() then gives a writer what it needs to name and find them. The background has to
 * be painted before the large knob, which takes the stored background as input.
 */
#include "tools/artwork/Artwork.h"

#include "tools/artwork/AboutArt.h"
#include "tools/artwork/BackgroundArt.h"
#include "tools/artwork/CaptionArt.h"
#include "tools/artwork/ControlArt.h"
#include "tools/artwork/KnobArt.h"

namespace quor::artwork {

// The entries point into this object, so the list is usable only while this Artwork lives, and a
// copy of it needs its own call.
std::vector<Artwork::File> Artwork::files() const {
    return {
        {101, "background.bmp", &background},
        {102, "knob_small.bmp", &smallKnob},
        {103, "knob_small_greyed.bmp", &smallKnobGreyed},
        {104, "knob_large.bmp", &largeKnob},
        {105, "slider_track.bmp", &sliderTrack},
        {106, "slider_handle.bmp", &sliderHandle},
        {107, "switch.bmp", &oscSwitch},
        {108, "light.bmp", &light},
        {109, "menu_field.bmp", &menuField},
        {110, "label_res.bmp", &resLabel},
        {111, "label_res_greyed.bmp", &resLabelGreyed},
        {112, "label_width.bmp", &widthLabel},
        {113, "about.bmp", &about},
    };
}

Artwork paintArtwork(const ArtScale& s, const Fonts& fonts) {
    Artwork art;
    art.scale = s;
    // Rounded to bytes here, so that the large knob blends with the
    // background exactly as it is stored.
    art.background = paintBackground(s, fonts).quantized();
    art.smallKnob = paintSmallKnobStrip(s).quantized();
    art.smallKnobGreyed = paintSmallKnobGreyed(s).quantized();
    art.largeKnob = paintLargeKnobStrip(s, art.background).quantized();
    art.sliderTrack = paintSliderTrack(s).quantized();
    art.sliderHandle = paintSliderHandle(s).quantized();
    art.oscSwitch = paintSwitch(s).quantized();
    art.light = paintLight(s).quantized();
    art.menuField = paintMenuField(s).quantized();
    art.resLabel = paintResLabel(s, fonts).quantized();
    art.resLabelGreyed = paintResLabelGreyed(s, fonts).quantized();
    art.widthLabel = paintWidthLabel(s, fonts).quantized();
    art.about = paintAbout(s, fonts).quantized();
    return art;
}

} // namespace quor::artwork
