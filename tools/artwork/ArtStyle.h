#pragma once

#include "editor/ControlLayout.h"
#include "tools/artwork/Colour.h"

#include <array>

namespace quor::artwork {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0; // exclusive

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    double centreX() const { return (left + right) * 0.5; }
    double centreY() const { return (top + bottom) * 0.5; }
};

inline constexpr Rgb rgbOf(gui::CColor colour) {
    return {static_cast<double>(colour.red), static_cast<double>(colour.green),
            static_cast<double>(colour.blue)};
}

inline constexpr Rect rectOf(gui::CRect place) {
    return {place.left, place.top, place.right, place.bottom};
}

// Colours the editor and the artwork share.
namespace colours {
inline const Rgb kKey = rgbOf(quor::layout::kKeyColour);
inline const Rgb kPanelBorder{175, 186, 193};
inline const Rgb kTitle{3, 151, 255};
inline const Rgb kCaption{0, 0, 152};
inline const Rgb kMenuText = rgbOf(quor::layout::kMenuTextColour);
inline const Rgb kReadoutText = rgbOf(quor::layout::kReadoutColour);

// Everything keyed sits on the panel fill, so it is flat: an edge blended
// with it matches wherever the control stands.
inline const Rgb kPanelFill{233, 240, 244};
inline const Rgb kCaptionGreyed{156, 170, 190};
inline const Rgb kScaleMark{126, 146, 164};
} // namespace colours

// Where the editor puts things in its 600 × 375 frame: the panels are the
// art's own; every control stands where the editor's layout puts it.
namespace layout {
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 375;

inline constexpr Rect kOscillatorPanel{30, 34, 212, 171};
inline constexpr Rect kEnvelopePanel{239, 34, 506, 171};
inline constexpr Rect kFilterPanel{30, 209, 251, 341};
inline constexpr Rect kDelayPanel{279, 209, 554, 341};

inline constexpr Rect controlAt(int tag) {
    return rectOf(quor::layout::placeOf(tag));
}

inline constexpr Rect kPanKnob = controlAt(quor::layout::kOscPanTag);
inline constexpr Rect kOscAmpKnob = controlAt(quor::layout::kOscAmpTag);
inline constexpr Rect kCutoffKnob = controlAt(kFilterCutoff);
inline constexpr Rect kResWidthKnob = controlAt(quor::layout::kResWidthTag);
inline constexpr Rect kFeedbackKnob = controlAt(kDelayFeedback);
inline constexpr Rect kDampKnob = controlAt(kDelayFbDamp);
inline constexpr Rect kMixKnob = controlAt(kDelayMix);
inline constexpr std::array kSmallKnobs{kPanKnob,      kOscAmpKnob, kCutoffKnob, kResWidthKnob,
                                        kFeedbackKnob, kDampKnob,   kMixKnob};
inline constexpr Rect kMainAmpKnob = controlAt(kMainAmp);
inline constexpr Rect kReadout = rectOf(quor::layout::placeOf(quor::layout::kReadout));

inline constexpr std::array kAmpSliderLefts{controlAt(kOscAttack).left, controlAt(kOscDecay).left,
                                            controlAt(kOscSustain).left,
                                            controlAt(kOscRelease).left};
inline constexpr std::array kFilterSliderLefts{
    controlAt(kFilterAttack).left, controlAt(kFilterDecay).left, controlAt(kFilterSustain).left,
    controlAt(kFilterRelease).left};
inline constexpr int kSliderTop = controlAt(kOscAttack).top;
inline constexpr int kSliderBottom = controlAt(kOscAttack).bottom;

inline constexpr Rect kOscSwitch = controlAt(quor::layout::kOscSwitchTag);
inline constexpr Rect kFilterEnvelopeLight = controlAt(kFilterEgOn);
inline constexpr Rect kFilterLight = controlAt(kFilterOn);
inline constexpr Rect kDelayLight = controlAt(kDelayOn);

inline constexpr Rect kWaveformMenu = controlAt(quor::layout::kOscWaveformTag);
inline constexpr Rect kPassMenu = controlAt(kFilterPassType);
inline constexpr Rect kSlopeMenu = controlAt(kFilterSlopeType);
inline constexpr Rect kDelayTimeMenu = controlAt(kDelayTime);
inline constexpr Rect kFeedbackModeMenu = controlAt(kDelayFbMode);

inline constexpr Rect kResLabel = rectOf(quor::layout::kResLabel.place);
inline constexpr Rect kWidthLabel = rectOf(quor::layout::kWidthLabel.place);
inline constexpr Rect kAboutHotSpot = rectOf(quor::layout::kAboutHotSpot);
inline constexpr Rect kAboutImage{100, 62, 500, 312};
} // namespace layout

// Type sizes in pixels. Captions share one size and one baseline per row, and
// the res / width bitmaps are drawn with the very same settings so that they
// read as part of the panel.
namespace type {
inline constexpr double kTitleSize = 13.0;
inline constexpr double kCaptionSize = 11.0;
// Row of the baseline of the captions under the lower row of knobs (at 1×),
// fixed by where the res and width bitmaps sit; they carry it too.
inline constexpr int kLowerKnobCaptionBaseline = 319;
} // namespace type

} // namespace quor::artwork
