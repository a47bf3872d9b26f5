#pragma once

#include "gui/CPoint.h"

#include <algorithm>

namespace quor::gui {

// A rectangle of pixels: left and top inclusive, right and bottom exclusive,
// so width() is right - left and a rectangle with width or height 0 holds no
// pixel.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int left, int top, int right, int bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr CPoint getTopLeft() const { return {left, top}; }

    constexpr bool pointInside(CPoint where) const {
        return where.x >= left && where.x < right && where.y >= top && where.y < bottom;
    }
    // Whether the two share at least one pixel.
    constexpr bool rectOverlap(const CRect& other) const { return !intersection(other).isEmpty(); }
    // The pixels both hold; an empty rectangle when they share none.
    constexpr CRect intersection(const CRect& other) const {
        CRect common{std::max(left, other.left), std::max(top, other.top),
                     std::min(right, other.right), std::min(bottom, other.bottom)};
        if (common.isEmpty()) {
            return {};
        }
        return common;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr CRect unite(const CRect& other) const {
        if (other.isEmpty()) {
            return *this;
        }
        if (isEmpty()) {
            return other;
        }
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }

    constexpr CRect& offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    constexpr CRect& moveTo(CPoint topLeft) { return offset(topLeft.x - left, topLeft.y - top); }

    constexpr bool operator==(const CRect&) const = default;
};

} // namespace quor::gui
