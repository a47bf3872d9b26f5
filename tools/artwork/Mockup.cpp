/*
 * Assembles a still picture of the editor by pasting frames from the finished strips onto a copy
 * of the background. Control values from 0 to 1 are turned into frame numbers or handle positions,
 * and text is drawn on separate layers first. Later pastes cover earlier ones, so controls come
 * before the greyed cover, and the about image goes on top of everything.
 */
#include "tools/artwork/Mockup.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Layer.h"

#include <array>
#include <cmath>

namespace quor::artwork {

namespace {

using namespace layout;

// The height must be the one the strip was built with, or the cut straddles two frames. A frame
// past the end makes crop() throw.
Image frameOf(const Image& strip, int frame, int frameHeight) {
    return strip.crop(0, frame * frameHeight, strip.width(), frameHeight);
}

void placeKnob(Image& editor, const Artwork& art, const Rect& at, double value) {
    // Takes the nearest of 129 frames: 0.3 gives 38.4, so frame 38, and 1.0 gives the last, 128.
    // Values outside 0 to 1 would ask for a frame that does not exist.
    const int frame = static_cast<int>(std::lround(value * (kKnobFrames - 1)));
    editor.pasteKeyed(frameOf(art.smallKnob, frame, 34), at.left, at.top, colours::kKey);
}

void placeSlider(Image& editor, const Artwork& art, int left, double value) {
    editor.pasteKeyed(art.sliderTrack, left, kSliderTop, colours::kKey);
    // Rows grow downwards, so the value is inverted: 1.0 puts the handle at the top of the track
    // and 0.3 moves it 27 rows down. The 38 rows of travel plus the 10-row handle fill the 48-row
    // track.
    const int handleTop = kSliderTop + static_cast<int>(std::lround((1.0 - value) * 38.0));
    editor.pasteKeyed(art.sliderHandle, left, handleTop, colours::kKey);
}

void placeMenu(Image& editor, const Artwork& art, const Fonts& fonts, const Rect& at,
               const char* text) {
    // Leaves out the bitmap's 76th column, which lies outside the drawn field.
    editor.pasteKeyed(art.menuField.crop(0, 0, 75, 15), at.left, at.top, colours::kKey);
    // Liberation Sans stands in for the editor's 12-pixel Arial, centred.
    Layer layer(at.width(), at.height());
    fonts.regular.drawCentred(layer, text, at.width() * 0.5, 11.5, 12.0, colours::kMenuText);
    editor.composite(layer, at.left, at.top);
}

} // namespace

Image composeMockup(const Artwork& art, const Fonts& fonts, MockupScene scene) {
    const bool inactive = scene == MockupScene::inactive;
    Image editor = art.background;

    placeKnob(editor, art, kPanKnob, 0.5);
    placeKnob(editor, art, kOscAmpKnob, 0.8);
    placeKnob(editor, art, kCutoffKnob, 0.7);
    placeKnob(editor, art, kResWidthKnob, inactive ? 0.0 : 0.3);
    placeKnob(editor, art, kFeedbackKnob, 0.0);
    placeKnob(editor, art, kDampKnob, 1.0);
    placeKnob(editor, art, kMixKnob, 0.25);
    // Frame 96 of 0 to 128 is three quarters of the range.
    editor.pasteKeyed(frameOf(art.largeKnob, 96, 48), kMainAmpKnob.left, kMainAmpKnob.top,
                      colours::kKey);

    constexpr std::array kAmpValues{0.0, 0.3, 1.0, 0.5};
    constexpr std::array kFilterValues{0.75, 0.25, 0.6, 0.1};
    for (std::size_t i = 0; i < 4; ++i) {
        placeSlider(editor, art, kAmpSliderLefts[i], kAmpValues[i]);
        placeSlider(editor, art, kFilterSliderLefts[i], kFilterValues[i]);
    }

    // Frame 0 has the ball on the left, frame 1 on the right; in the light strip below, 0 is off
    // and 1 is on.
    editor.pasteKeyed(frameOf(art.oscSwitch, inactive ? 1 : 0, 10), kOscSwitch.left, kOscSwitch.top,
                      colours::kKey);
    editor.pasteKeyed(frameOf(art.light, 0, 13), kFilterEnvelopeLight.left,
                      kFilterEnvelopeLight.top, colours::kKey);
    editor.pasteKeyed(frameOf(art.light, 1, 13), kFilterLight.left, kFilterLight.top,
                      colours::kKey);
    editor.pasteKeyed(frameOf(art.light, inactive ? 0 : 1, 13), kDelayLight.left, kDelayLight.top,
                      colours::kKey);

    placeMenu(editor, art, fonts, kWaveformMenu, "Triangle");
    placeMenu(editor, art, fonts, kPassMenu, inactive ? "High" : "Low");
    placeMenu(editor, art, fonts, kSlopeMenu, inactive ? "6dB" : "12dB");
    placeMenu(editor, art, fonts, kDelayTimeMenu, "3/16");
    placeMenu(editor, art, fonts, kFeedbackModeMenu, "Ping-Pong");

    Layer readout(kReadout.width(), kReadout.height());
    fonts.regular.drawCentred(readout, "-12.04 dB", kReadout.width() * 0.5, 11.5, 12.0,
                              colours::kReadoutText);
    editor.composite(readout, kReadout.left, kReadout.top);

    if (inactive) {
        // Fits over the knob placed earlier at value 0.0, the frame this cover was made from. Any
        // other value would leave a differently turned knob beneath it.
        editor.pasteKeyed(art.smallKnobGreyed, kResWidthKnob.left, kResWidthKnob.top,
                          colours::kKey);
        editor.paste(art.resLabelGreyed, kResLabel.left, kResLabel.top);
    } else {
        editor.paste(art.resLabel, kResLabel.left, kResLabel.top);
    }
    if (scene == MockupScene::about) {
        editor.pasteKeyed(art.about, kAboutImage.left, kAboutImage.top, colours::kKey);
    }
    return editor;
}

} // namespace quor::artwork
