#pragma once

#include "gui/CRect.h"

#include <array>
#include <cmath>

namespace quor::gui {

// The sizes the editor's artwork and glyphs are drawn at. Each is drawn by
// the generator at its own size, never resampled, so every size is sharp;
// the panel's layout is written once, at 1×, and scaled from there.
enum class UiScale { x1, x1_5, x2 };

inline constexpr std::array<UiScale, 3> kUiScales{UiScale::x1, UiScale::x1_5, UiScale::x2};

// The factor in halves: 2, 3 or 4.
constexpr int halvesOf(UiScale scale) {
    switch (scale) {
    case UiScale::x1_5:
        return 3;
    case UiScale::x2:
        return 4;
    case UiScale::x1:
        break;
    }
    return 2;
}

constexpr double factorOf(UiScale scale) {
    return halvesOf(scale) / 2.0;
}

// A length or coordinate of the 1× layout at a scale, halves rounded up, so
// that the artwork and the panel agree on every pixel.
constexpr int scaled(int value, UiScale scale) {
    const int halves = value * halvesOf(scale);
    return halves >= 0 ? (halves + 1) / 2 : -((-halves) / 2);
}

// A control's place at a scale: its corner scaled, and its size scaled on
// its own, so that a control keeps the size of its artwork wherever it sits.
constexpr CRect scaledPlace(const CRect& place, UiScale scale) {
    const int left = scaled(place.left, scale);
    const int top = scaled(place.top, scale);
    return {left, top, left + scaled(place.width(), scale), top + scaled(place.height(), scale)};
}

// The art size for a scale a host or the display asks for: the largest at
// or below it, so the window never outgrows what the host made room for and
// nothing is resampled; a factor below 1 (or not a number) gets 1×.
inline UiScale uiScaleFor(double factor) {
    if (!(factor >= 1.5)) {
        return UiScale::x1;
    }
    return factor >= 2.0 ? UiScale::x2 : UiScale::x1_5;
}

} // namespace quor::gui
