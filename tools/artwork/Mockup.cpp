/*
 * Builds a still picture of the editor by pasting bitmaps over a copy of the background.
 * composeMockup fixes the control values and the differences between scenes, and the small helpers
 * turn a control's rectangle and value into a frame, a position and a paste. Rectangles and frame
 * heights are given in unscaled units and pass through art.scale, so the same code serves each
 * bitmap size. Later pastes cover earlier ones, which makes the order of calls part of the result.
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

// Frames are stacked downwards from frame 0, and frameHeight is in the strip's own, already scaled
// pixels: frame 2 at 34 rows each starts at row 68.
Image frameOf(const Image& strip, int frame, int frameHeight) {
    return strip.crop(0, frame * frameHeight, strip.width(), frameHeight);
}

// Pastes a keyed bitmap, or one frame of it, at a control's place.
void placeKeyed(Image& editor, const Artwork& art, const Image& strip, int frame, int frameHeight,
                const Rect& at) {
    const Rect p = art.scale.place(at);
    editor.pasteKeyed(frameOf(strip, frame, art.scale.px(frameHeight)), p.left, p.top,
                      colours::kKey);
}

void placeKnob(Image& editor, const Artwork& art, const Rect& at, double value) {
    // Runs from 0.0 on the first frame to 1.0 on the last; the minus one keeps 1.0 from landing
    // one frame past the end.
    const int frame = static_cast<int>(std::lround(value * (kKnobFrames - 1)));
    placeKeyed(editor, art, art.smallKnob, frame, 34, at);
}

// The handle travels the track's height less its own, as the slider moves it.
void placeSlider(Image& editor, const Artwork& art, int left, double value) {
    const ArtScale& s = art.scale;
    const Rect track = s.place({left, kSliderTop, left + 15, kSliderBottom});
    editor.pasteKeyed(art.sliderTrack, track.left, track.top, colours::kKey);
    const int travel = track.height() - art.sliderHandle.height();
    // A value of 1.0 puts the handle at the top: with 80 rows of travel, 0.75 lies 0.25 * 80 = 20
    // rows below it.
    const int handleTop = track.top + static_cast<int>(std::lround((1.0 - value) * travel));
    editor.pasteKeyed(art.sliderHandle, track.left, handleTop, colours::kKey);
}

void drawText(Image& editor, const Artwork& art, const Fonts& fonts, const Rect& at,
              const char* text, Rgb colour) {
    const ArtScale& s = art.scale;
    const Rect p = s.place(at);
    // Liberation Sans stands in for the editor's 12-pixel Arial, centred.
    Layer layer(p.width(), p.height());
    // Coordinates here are relative to the layer; the rectangle's own position is added when the
    // layer is composited.
    fonts.regular.drawCentred(layer, text, p.width() * 0.5, s.len(11.5), s.len(12.0), colour);
    editor.composite(layer, p.left, p.top);
}

void placeMenu(Image& editor, const Artwork& art, const Fonts& fonts, const Rect& at,
               const char* text) {
    const ArtScale& s = art.scale;
    const Rect p = s.place(at);
    // The field is cut from its top left corner to the menu's size, so menus of different widths
    // can share one bitmap. The text must follow, or the field would cover it.
    editor.pasteKeyed(art.menuField.crop(0, 0, p.width(), p.height()), p.left, p.top,
                      colours::kKey);
    drawText(editor, art, fonts, at, text, colours::kMenuText);
}

} // namespace

Image composeMockup(const Artwork& art, const Fonts& fonts, MockupScene scene) {
    const ArtScale& s = art.scale;
    const bool inactive = scene == MockupScene::inactive;
    Image editor = art.background;

    placeKnob(editor, art, kPanKnob, 0.5);
    placeKnob(editor, art, kOscAmpKnob, 0.8);
    placeKnob(editor, art, kCutoffKnob, 0.7);
    placeKnob(editor, art, kResWidthKnob, inactive ? 0.0 : 0.3);
    placeKnob(editor, art, kFeedbackKnob, 0.0);
    placeKnob(editor, art, kDampKnob, 1.0);
    placeKnob(editor, art, kMixKnob, 0.25);
    // The frame is given directly, because placeKnob is tied to the small strip and its frame
    // height.
    placeKeyed(editor, art, art.largeKnob, 96, 48, kMainAmpKnob);

    // Both arrays need a value for each of the four passes of the loop below.
    constexpr std::array kAmpValues{0.0, 0.3, 1.0, 0.5};
    constexpr std::array kFilterValues{0.75, 0.25, 0.6, 0.1};
    for (std::size_t i = 0; i < 4; ++i) {
        placeSlider(editor, art, kAmpSliderLefts[i], kAmpValues[i]);
        placeSlider(editor, art, kFilterSliderLefts[i], kFilterValues[i]);
    }

    placeKeyed(editor, art, art.oscSwitch, inactive ? 1 : 0, 10, kOscSwitch);
    placeKeyed(editor, art, art.light, 0, 13, kFilterEnvelopeLight);
    placeKeyed(editor, art, art.light, 1, 13, kFilterLight);
    placeKeyed(editor, art, art.light, inactive ? 0 : 1, 13, kDelayLight);

    placeMenu(editor, art, fonts, kWaveformMenu, "Triangle");
    placeMenu(editor, art, fonts, kPassMenu, inactive ? "High" : "Low");
    placeMenu(editor, art, fonts, kSlopeMenu, inactive ? "6dB" : "12dB");
    placeMenu(editor, art, fonts, kDelayTimeMenu, "3/16");
    placeMenu(editor, art, fonts, kFeedbackModeMenu, "Ping-Pong");
    drawText(editor, art, fonts, kReadout, "-12.04 dB", colours::kReadoutText);

    if (inactive) {
        // Covers the knob already drawn at this same rectangle, so it has to come after it.
        placeKeyed(editor, art, art.smallKnobGreyed, 0, 34, kResWidthKnob);
        const Rect label = s.place(kResLabel);
        editor.paste(art.resLabelGreyed, label.left, label.top);
    } else {
        const Rect label = s.place(kResLabel);
        editor.paste(art.resLabel, label.left, label.top);
    }
    if (scene == MockupScene::about) {
        const Rect about = s.place(kAboutImage);
        editor.pasteKeyed(art.about, about.left, about.top, colours::kKey);
    }
    return editor;
}

} // namespace quor::artwork
