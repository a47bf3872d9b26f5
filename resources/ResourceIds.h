#pragma once

#include "gui/UiScale.h"
#include "resources/BitmapResources.h"

namespace quor::resources {

// Resource ids of the editor's bitmaps, as Quor.rc binds them.
inline constexpr int kBackgroundBitmap = 101;     // 600 × 375
inline constexpr int kSmallKnobBitmap = 102;      // 129 frames of 33 × 34
inline constexpr int kSmallKnobCoverBitmap = 103; // 33 × 34, greyed
inline constexpr int kLargeKnobBitmap = 104;      // 129 frames of 49 × 48
inline constexpr int kSliderTrackBitmap = 105;    // 15 × 48
inline constexpr int kSliderHandleBitmap = 106;   // 15 × 10
inline constexpr int kSwitchBitmap = 107;         // 2 frames of 16 × 10
inline constexpr int kLightBitmap = 108;          // 2 frames of 13 × 13
inline constexpr int kMenuFieldBitmap = 109;      // 76 × 15
inline constexpr int kResLabelBitmap = 110;       // 17 × 9
inline constexpr int kResLabelGreyedBitmap = 111; // 17 × 9
inline constexpr int kWidthLabelBitmap = 112;     // 32 × 11
inline constexpr int kAboutBitmap = 113;          // 400 × 250

static_assert(kBackgroundBitmap == kFirstBitmapId && kAboutBitmap == kLastBitmapId);

// Each bitmap is drawn once per art size; the larger sizes sit one and two
// steps (a thousand ids each) above the 1× one, so a 1× id names the same
// bitmap at every size.
constexpr int bitmapIdAt(int id, gui::UiScale scale) {
    switch (scale) {
    case gui::UiScale::x1_5:
        return id + kScaledBitmapIdStep;
    case gui::UiScale::x2:
        return id + 2 * kScaledBitmapIdStep;
    case gui::UiScale::x1:
        break;
    }
    return id;
}

static_assert(bitmapIdAt(kBackgroundBitmap, gui::UiScale::x1) == 101);
static_assert(bitmapIdAt(kBackgroundBitmap, gui::UiScale::x1_5) == 1101);
static_assert(bitmapIdAt(kAboutBitmap, gui::UiScale::x2) == 2113);

} // namespace quor::resources
