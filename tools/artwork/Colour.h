#pragma once

#include <algorithm>
#include <cmath>

namespace quor::artwork {

// Colours are kept in doubles on the 0–255 scale until the file is written, so
// that layers of shading and blending round only once.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Premultiplied colour with coverage: averaging these over sub-samples is
// what anti-aliasing is, and compositing them needs no division.
struct Rgba {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

inline Rgb operator+(Rgb x, Rgb y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b};
}
inline Rgb operator*(Rgb x, double k) {
    return {x.r * k, x.g * k, x.b * k};
}

inline double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

inline double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

inline Rgb mix(Rgb x, Rgb y, double t) {
    return x * (1.0 - t) + y * t;
}

inline double luminance(Rgb c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

inline Rgba paint(Rgb c, double alpha) {
    return {c.r * alpha, c.g * alpha, c.b * alpha, alpha};
}

inline Rgba over(Rgba top, Rgba bottom) {
    const double k = 1.0 - top.a;
    return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}

inline Rgb over(Rgba top, Rgb bottom) {
    const double k = 1.0 - top.a;
    return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k};
}

// The colour a premultiplied value shows where it is opaque.
inline Rgb unpremultiplied(Rgba c) {
    if (c.a <= 0.0) {
        return {};
    }
    return {c.r / c.a, c.g / c.a, c.b / c.a};
}

} // namespace quor::artwork
