#pragma once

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

// Colours the editor and the artwork share.
namespace colours {
inline const Rgb kKey{255, 0, 255};
inline const Rgb kPanelBorder{175, 186, 193};
inline const Rgb kTitle{3, 151, 255};
inline const Rgb kCaption{0, 0, 152};
inline const Rgb kMenuText{8, 8, 48};
inline const Rgb kReadoutText{255, 255, 255};

// Everything keyed sits on the panel fill, so it is flat: an edge blended
// with it matches wherever the control stands.
inline const Rgb kPanelFill{233, 240, 244};
inline const Rgb kCaptionGreyed{156, 170, 190};
inline const Rgb kScaleMark{126, 146, 164};
} // namespace colours

// Where the editor puts things in its 600 × 375 frame.
namespace layout {
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 375;

inline constexpr Rect kOscillatorPanel{30, 34, 212, 171};
inline constexpr Rect kEnvelopePanel{239, 34, 506, 171};
inline constexpr Rect kFilterPanel{30, 209, 251, 341};
inline constexpr Rect kDelayPanel{279, 209, 554, 341};

inline constexpr Rect kPanKnob{75, 99, 108, 133};
inline constexpr Rect kOscAmpKnob{134, 99, 167, 133};
inline constexpr Rect kCutoffKnob{144, 259, 177, 293};
inline constexpr Rect kResWidthKnob{198, 259, 231, 293};
inline constexpr Rect kFeedbackKnob{395, 259, 428, 293};
inline constexpr Rect kDampKnob{448, 259, 481, 293};
inline constexpr Rect kMixKnob{501, 259, 534, 293};
inline constexpr std::array kSmallKnobs{kPanKnob,      kOscAmpKnob, kCutoffKnob, kResWidthKnob,
                                        kFeedbackKnob, kDampKnob,   kMixKnob};
inline constexpr Rect kMainAmpKnob{529, 69, 578, 117};
inline constexpr Rect kReadout{524, 153, 584, 167};

inline constexpr std::array kAmpSliderLefts{260, 287, 315, 342};
inline constexpr std::array kFilterSliderLefts{390, 417, 445, 472};
inline constexpr int kSliderTop = 93;
inline constexpr int kSliderBottom = 141;

inline constexpr Rect kOscSwitch{171, 51, 187, 61};
inline constexpr Rect kFilterEnvelopeLight{479, 72, 492, 85};
inline constexpr Rect kFilterLight{228, 219, 241, 232};
inline constexpr Rect kDelayLight{531, 219, 544, 232};

inline constexpr Rect kWaveformMenu{106, 71, 181, 86};
inline constexpr Rect kPassMenu{50, 265, 125, 280};
inline constexpr Rect kSlopeMenu{50, 310, 125, 325};
inline constexpr Rect kDelayTimeMenu{300, 265, 375, 280};
inline constexpr Rect kFeedbackModeMenu{300, 310, 375, 325};

inline constexpr Rect kResLabel{206, 311, 223, 320};
inline constexpr Rect kWidthLabel{198, 309, 230, 320};
inline constexpr Rect kAboutHotSpot{580, 0, 600, 20};
inline constexpr Rect kAboutImage{100, 62, 500, 312};
} // namespace layout

// Type sizes in pixels. Captions share one size and one baseline per row, and
// the res / width bitmaps are drawn with the very same settings so that they
// read as part of the panel.
namespace type {
inline constexpr double kTitleSize = 13.0;
inline constexpr double kCaptionSize = 11.0;
// Baseline of the captions under the lower row of knobs, fixed by where the
// res and width bitmaps sit.
inline constexpr double kLowerKnobCaptionBaseline = 319.0;
inline constexpr double kResLabelBaseline = kLowerKnobCaptionBaseline - layout::kResLabel.top;
inline constexpr double kWidthLabelBaseline = kLowerKnobCaptionBaseline - layout::kWidthLabel.top;
} // namespace type

} // namespace quor::artwork
