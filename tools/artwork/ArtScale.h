#pragma once

#include "gui/UiScale.h"
#include "tools/artwork/ArtStyle.h"

#include <string>

namespace quor::artwork {

// The size one set of bitmaps is drawn at. Whatever lies on the pixel grid
// at 1× (edges, rules, control places, baselines) goes through the panel's
// own rounding, so a line one pixel wide at 1× is two whole pixels at 1.5×
// and 2× and every control lands where the panel puts it; what is smooth
// anyway (radii, curves, the pen's x) is multiplied by the factor. At 1× both
// are the identity, so the 1× art is the same to the bit.
class ArtScale {
public:
    explicit constexpr ArtScale(gui::UiScale scale) : scale_(scale) {}

    constexpr gui::UiScale ui() const { return scale_; }
    constexpr double factor() const { return gui::factorOf(scale_); }

    // A coordinate or length on the 1× pixel grid.
    constexpr int px(int value) const { return gui::scaled(value, scale_); }
    // A smooth length: a radius, a stroke, a type size, an offset inside a shape.
    constexpr double len(double value) const { return value * factor(); }

    // A control's (or a panel's) place, exactly as the panel computes it.
    constexpr Rect place(const Rect& r) const {
        const gui::CRect p = gui::scaledPlace({r.left, r.top, r.right, r.bottom}, scale_);
        return {p.left, p.top, p.right, p.bottom};
    }
    // A shape inside a bitmap: each edge on the grid of its own.
    constexpr Rect edges(const Rect& r) const {
        return {px(r.left), px(r.top), px(r.right), px(r.bottom)};
    }

    // Where the bitmaps of this size are written, below resources/.
    std::string folder() const {
        switch (scale_) {
        case gui::UiScale::x1_5:
            return "x1.5/";
        case gui::UiScale::x2:
            return "x2/";
        case gui::UiScale::x1:
            break;
        }
        return "";
    }

private:
    gui::UiScale scale_;
};

inline constexpr ArtScale kArt1x{gui::UiScale::x1};

} // namespace quor::artwork
