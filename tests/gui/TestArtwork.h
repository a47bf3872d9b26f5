#pragma once

#include "gui/CBitmap.h"
#include "gui/CColor.h"
#include "gui/SharedPointer.h"

namespace quor::gui::test {

// Small synthetic bitmaps in the layouts of the real artwork, so that widget
// tests do not depend on it. Everything outside a drawn shape is magenta.
inline constexpr CColor kMagenta{255, 0, 255};

// A soft two-way gradient, w × h, without magenta.
SharedPointer<CBitmap> makeBackground(int width, int height);
// 129 frames of 20 × 20 stacked: a pale disk filled from the bottom with a
// dark level in proportion to the frame (none at 0, full at 128).
SharedPointer<CBitmap> makeKnobStrip();
inline constexpr int kKnobSide = 20;
inline constexpr int kKnobFrames = 129;
// A 9 × 30 slider track (a dark groove) and a 9 × 6 handle with its corners
// keyed out.
SharedPointer<CBitmap> makeSliderTrack();
SharedPointer<CBitmap> makeSliderHandle();
// Two 8 × 8 frames: a dark green ball (off) over a bright green one (on).
SharedPointer<CBitmap> makeLight();
// A plain light-blue field one column wider than `width`, its last column red
// (it must never show), 15 rows.
SharedPointer<CBitmap> makeMenuField(int width);
// A 30 × 20 picture with a keyed-out hole in its middle.
SharedPointer<CBitmap> makeSplashImage();

} // namespace quor::gui::test

#include "gui/CFrame.h"

namespace quor::gui::test {

// A frame of w × h over makeBackground.
SharedPointer<CFrame> makeFrame(int width, int height);

} // namespace quor::gui::test
