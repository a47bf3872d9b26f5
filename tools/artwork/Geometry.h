#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quor::artwork {

// Signed distance from (x, y) to a rectangle with rounded corners: negative
// inside. Shaders turn it into soft edges and shadows.
inline double roundedRectDistance(double x, double y, double left, double top, double right,
                                  double bottom, double radius) {
    const double cx = (left + right) * 0.5;
    const double cy = (top + bottom) * 0.5;
    const double hx = (right - left) * 0.5 - radius;
    const double hy = (bottom - top) * 0.5 - radius;
    const double qx = std::abs(x - cx) - hx;
    const double qy = std::abs(y - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
inline double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        t = std::clamp(((x - ax) * dx + (y - ay) * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Angle of (dx, dy) measured clockwise from twelve o'clock, in [0, 2π), with
// y growing downwards as on screen.
inline double clockAngle(double dx, double dy) {
    const double angle = std::atan2(dx, -dy);
    return angle < 0.0 ? angle + 2.0 * std::numbers::pi : angle;
}

inline double degrees(double d) {
    return d * std::numbers::pi / 180.0;
}

} // namespace quor::artwork
