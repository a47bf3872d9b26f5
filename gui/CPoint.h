#pragma once

namespace quor::gui {

// A pixel position in frame coordinates: x to the right, y downwards.
struct CPoint {
    int x = 0;
    int y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : x(x), y(y) {}

    constexpr CPoint& offset(int dx, int dy) {
        x += dx;
        y += dy;
        return *this;
    }
    constexpr bool operator==(const CPoint&) const = default;
};

} // namespace quor::gui
