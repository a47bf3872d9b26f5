/*
 * Paints the about picture: a gradient with a glow is computed at each pixel centre, and one
 * transparent layer is laid over it. That layer collects a thin inner frame, five small waveform
 * sketches and the lines of text, in that order, and is composited once at the end. Positions are
 * written in 1× units and turned into pixels through the ArtScale, so the helpers receive and
 * compare pixel values.
 */
#include "tools/artwork/AboutArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"
#include "tools/artwork/Layer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace quor::artwork {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 250;
const Rgb kWhite{255, 255, 255};
const Rgb kPaleCyan{178, 226, 234};

struct Point {
    double x;
    double y;
};

Rgb backdrop(const ArtScale& s, double x, double y) {
    Rgb c = mix({22, 88, 102}, {6, 36, 46}, clamp01(y / s.px(kHeight)));
    // A soft glow behind the name.
    const double glow =
        1.0 - smoothstep(0.0, s.len(230.0), std::hypot(x - s.len(110.0), y - s.len(70.0)));
    // The glow is strongest at (110, 70) in 1× units, where it mixes in 35% of the lighter teal,
    // and is gone 230 units away.
    c = mix(c, {40, 140, 156}, 0.35 * glow);
    return c;
}

// The five waveforms of the oscillators, one small sketch each.
std::vector<Point> waveform(int kind, double left, double mid, double width, double height) {
    const double top = mid - height * 0.5;
    const double bottom = mid + height * 0.5;
    switch (kind) {
    case 1:
        return {{left, top},
                {left + width * 0.5, top},
                {left + width * 0.5, bottom},
                {left + width, bottom}};
    case 2:
        return {{left, mid},
                {left + width * 0.25, top},
                {left + width * 0.75, bottom},
                {left + width, mid}};
    case 3:
        return {{left, top}, {left + width, bottom}, {left + width, top}};
    default:
        break;
    }
    std::vector<Point> points;
    // Kind 0 is a sine in 64 short segments, smooth to the eye; kind 4 takes 22 coarse ones, 2
    // units each over a width of 44, so its jumps stay visible.
    const int steps = kind == 0 ? 64 : 22;
    std::uint32_t seed = 2024u;
    for (int i = 0; i <= steps; ++i) {
        const double phase = static_cast<double>(i) / steps;
        double v = std::sin(2.0 * std::numbers::pi * phase);
        if (kind == 4) {
            // The seed starts from a constant and wraps at 32 bits, so the noise sketch is the
            // same on each run. Sixteen of its bits become a value in [-0.9, 0.9), which keeps it
            // inside the box.
            seed = seed * 1664525u + 1013904223u;
            v = 0.9 * (((seed >> 9) & 0xFFFFu) / 32768.0 - 1.0);
        }
        points.push_back({left + phase * width, mid - v * height * 0.5});
    }
    return points;
}

Layer strokes(const ArtScale& s, const std::vector<std::vector<Point>>& lines, double halfWidth,
              Rgb colour) {
    // Segments further off than this are skipped before the costlier distance test. It has to stay
    // at least as large as halfWidth, or the strokes would be cut off at their sides.
    const double reach = s.len(2);
    return Layer::render(s.px(kWidth), s.px(kHeight), 6, [&](double x, double y) {
        for (const auto& line : lines) {
            for (std::size_t i = 1; i < line.size(); ++i) {
                const Point& a = line[i - 1];
                const Point& b = line[i];
                if (x < std::min(a.x, b.x) - reach || x > std::max(a.x, b.x) + reach ||
                    y < std::min(a.y, b.y) - reach || y > std::max(a.y, b.y) + reach) {
                    continue;
                }
                if (segmentDistance(x, y, a.x, a.y, b.x, b.y) <= halfWidth) {
                    return paint(colour, 1.0);
                }
            }
        }
        return Rgba{};
    });
}

} // namespace

Image paintAbout(const ArtScale& s, const Fonts& fonts) {
    const int width = s.px(kWidth);
    const int height = s.px(kHeight);
    const auto fillBackdrop = [&](Image& image, int inset) {
        for (int y = inset; y < height - inset; ++y) {
            for (int x = inset; x < width - inset; ++x) {
                image.at(x, y) = backdrop(s, x + 0.5, y + 0.5);
            }
        }
    };
    Image image(width, height);
    fillBackdrop(image, 0);

    // A double frame: the panel border colour outside, a faint line within.
    image.fillRect(0, 0, width, height, colours::kPanelBorder);
    fillBackdrop(image, s.px(1));
    Layer layer(width, height);
    const double frameInset = s.len(6.0);
    const Layer inner = Layer::render(width, height, 4, [&](double x, double y) {
        // Taking the absolute value turns the shape's signed distance into a line: 0.5 units to
        // each side of the outline, 1 unit in all.
        const double d = std::abs(roundedRectDistance(
            x, y, frameInset, frameInset, width - frameInset, height - frameInset, s.len(4.0)));
        return paint(kPaleCyan, d < s.len(0.5) ? 0.35 : 0.0);
    });
    layer.drawOver(inner, 0, 0);

    std::vector<std::vector<Point>> waves;
    for (int kind = 0; kind < 5; ++kind) {
        waves.push_back(
            waveform(kind, s.len(34.0 + kind * 68.0), s.len(172.0), s.len(44.0), s.len(22.0)));
    }
    layer.drawOver(strokes(s, waves, s.len(1.0), {96, 196, 255}), 0, 0);

    const double nameLeft = s.len(32);
    fonts.bold.draw(layer, "Quor", nameLeft, s.px(82), s.len(52.0), kWhite);
    // The measured size must match the one the name is drawn with, or the gap of 14 units changes.
    const double afterName = nameLeft + fonts.bold.measure("Quor", s.len(52.0)) + s.len(14.0);
    fonts.regular.draw(layer, "— monophonic synthesiser", afterName, s.px(82), s.len(17.0),
                       kPaleCyan);
    fonts.regular.draw(layer, "two oscillators · multimode filter · tempo-synchronised delay",
                       s.len(34), s.px(116), s.len(12.0), kPaleCyan, 0.85);

    fonts.bold.draw(layer, "Varnel", s.len(34), s.px(226), s.len(16.0), kWhite);
    fonts.regular.drawRightAligned(layer, "version 1.0", width - s.len(34), s.px(226), s.len(12.0),
                                   kPaleCyan);
    image.composite(layer, 0, 0);
    return image;
}

} // namespace quor::artwork
