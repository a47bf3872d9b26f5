#include "tools/artwork/ControlArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"
#include "tools/artwork/Layer.h"

#include <cmath>
#include <functional>
#include <vector>

namespace quor::artwork {

namespace {

constexpr int kSamples = 8;
constexpr double kKeyThreshold = 0.02;
const Rgb kWhite{255, 255, 255};

Image keyedOnPanel(const Layer& layer, double threshold = kKeyThreshold) {
    return layer.keyedOnto(Image(layer.width(), layer.height(), colours::kPanelFill), colours::kKey,
                           threshold);
}

// A recessed slot given by its signed distance: darker at the top where the
// lip shades it, and a faint light line along the lower outside edge, which
// faces the light.
Rgba slot(const std::function<double(double, double)>& distance, double x, double y, double top,
          double height, Rgb topColour, Rgb bottomColour) {
    const double d = distance(x, y);
    if (d > 0.0) {
        if (d >= 1.0) {
            return {};
        }
        constexpr double e = 0.25;
        const double nx = distance(x + e, y) - distance(x - e, y);
        const double ny = distance(x, y + e) - distance(x, y - e);
        const double length = std::hypot(nx, ny);
        const double facing = length > 0.0 ? clamp01((0.3 * nx + 0.95 * ny) / length) : 0.0;
        return paint(kWhite, 0.6 * facing * (1.0 - d));
    }
    Rgb c = mix(topColour, bottomColour, clamp01((y - top) / height));
    const double depth = -d;
    if (depth < 1.4) {
        c = mix(c, {18, 30, 44}, 0.45 * (1.0 - depth / 1.4));
    }
    return paint(c, 1.0);
}

Rgba trackShader(double x, double y) {
    Rgba result;
    // Scale marks either side of the slot; the middle and the ends a little longer.
    for (int k = 0; k < 5; ++k) {
        const int row = kSliderScaleRows[k];
        if (y >= row && y < row + 1) {
            const double reach = (k == 0 || k == 2 || k == 4) ? 4.0 : 3.0;
            if (x >= 4.0 - reach && x < 4.0) {
                result = paint(colours::kScaleMark, 1.0);
            }
            if (x >= 11.0 && x < 11.0 + reach) {
                result = paint(colours::kScaleMark, 1.0);
            }
        }
    }
    const auto groove = [](double px, double py) {
        return roundedRectDistance(px, py, 5.0, 2.0, 10.0, 46.0, 2.5);
    };
    return over(slot(groove, x, y, 2.0, 44.0, {40, 58, 76}, {72, 92, 112}), result);
}

Rgba handleShader(double x, double y) {
    const double d = roundedRectDistance(x, y, 0.0, 0.0, 15.0, 10.0, 2.8);
    if (d > 0.0) {
        return {};
    }
    Rgb c = mix({252, 253, 254}, {190, 201, 212}, clamp01(y / 10.0));
    // Grip: a dark centre line with a light line under it, as if cut in.
    if (x >= 2.0 && x < 13.0) {
        if (y >= 4.0 && y < 5.0) {
            c = {36, 56, 78};
        } else if (y >= 5.0 && y < 6.0) {
            c = mix(c, kWhite, 0.7);
        }
    }
    if (y < 1.0 && d < -0.5) {
        c = mix(c, kWhite, 0.8);
    }
    if (d > -1.0) {
        c = mix(c, {84, 102, 122}, 0.85);
    }
    return paint(c, 1.0);
}

Rgba switchShader(double x, double y, double ballX) {
    const auto pill = [](double px, double py) {
        return roundedRectDistance(px, py, 0.5, 0.5, 15.5, 9.5, 4.5);
    };
    Rgba result = slot(pill, x, y, 0.5, 9.0, {44, 62, 82}, {84, 104, 124});
    if (pill(x, y) > 0.0) {
        return result;
    }
    // The ball: a lit sphere with a soft contact shadow inside the slot.
    const double ballY = 5.0;
    const double radius = 3.7;
    const double shadow = std::hypot(x - ballX - 0.4, y - ballY - 0.8);
    result = over(paint({10, 20, 30}, 0.5 * (1.0 - smoothstep(radius - 0.6, radius + 1.2, shadow))),
                  result);
    const double dx = x - ballX;
    const double dy = y - ballY;
    const double r = std::hypot(dx, dy);
    if (r <= radius) {
        const double nz = std::sqrt(std::max(0.0, 1.0 - (r / radius) * (r / radius)));
        const double lightAmount =
            clamp01(0.45 * (-dx / radius) + 0.6 * (-dy / radius) + 0.55 * nz);
        Rgb c = mix({118, 138, 160}, {236, 244, 250}, lightAmount);
        const double glint = std::hypot(dx + 1.2, dy + 1.3);
        c = mix(c, kWhite, 0.85 * (1.0 - smoothstep(0.0, 1.3, glint)));
        result = over(paint(c, 1.0), result);
    }
    return result;
}

Rgba lightShader(double x, double y, bool on) {
    const double dx = x - 6.5;
    const double dy = y - 6.5;
    const double r = std::hypot(dx, dy);
    if (r > 6.3) {
        return {};
    }
    // Metal bezel, lit from above.
    const double facing = r > 0.0 ? -dy / r : 0.0;
    Rgb c = mix({116, 130, 146}, {238, 243, 247}, 0.5 + 0.5 * facing);
    if (r > 5.6) {
        c = mix(c, {80, 96, 112}, 0.6);
    }
    const double lens = 4.5;
    if (on) {
        // The glow spills onto the bezel.
        c = mix(c, {120, 240, 120}, 0.35 * (1.0 - smoothstep(lens, 6.3, r)));
    }
    if (r <= lens) {
        const double t = r / lens;
        c = on ? mix(mix({224, 255, 214}, {92, 236, 96}, smoothstep(0.0, 0.55, t)), {22, 150, 44},
                     smoothstep(0.55, 1.0, t))
               : mix({44, 96, 52}, {14, 44, 22}, smoothstep(0.1, 1.0, t));
        if (t > 0.85) {
            c = mix(c, {8, 28, 14}, on ? 0.35 : 0.5);
        }
        const double glint = std::hypot(dx + 1.4, dy + 1.7);
        c = mix(c, kWhite, (on ? 0.7 : 0.35) * (1.0 - smoothstep(0.0, 1.5, glint)));
    }
    return paint(c, 1.0);
}

Rgba menuFieldShader(double x, double y) {
    // The visible field is 75 columns; the 76th is never shown.
    const double d = roundedRectDistance(x, y, 0.0, 0.0, 75.0, 15.0, 2.0);
    if (d > 0.0) {
        return {};
    }
    Rgb c = mix({226, 240, 251}, {194, 218, 238}, clamp01(y / 15.0));
    if (y < 2.0 && d < -1.0) {
        c = mix(c, kWhite, 0.6);
    }
    if (d > -1.0) {
        c = mix(c, {118, 150, 182}, 0.9);
    }
    return paint(c, 1.0);
}

} // namespace

Image paintSliderTrack() {
    return keyedOnPanel(Layer::render(15, 48, kSamples, trackShader));
}

// The corner pixels of the handle are barely touched by its rounding; they
// take the key, or the handle would have square corners.
Image paintSliderHandle() {
    return keyedOnPanel(Layer::render(15, 10, kSamples, handleShader), 0.12);
}

Image paintSwitch() {
    std::vector<Image> frames;
    for (double ballX : {5.0, 11.0}) {
        frames.push_back(keyedOnPanel(Layer::render(
            16, 10, kSamples, [ballX](double x, double y) { return switchShader(x, y, ballX); })));
    }
    return Image::stackedVertically(frames);
}

Image paintLight() {
    std::vector<Image> frames;
    for (bool on : {false, true}) {
        frames.push_back(keyedOnPanel(Layer::render(
            13, 13, kSamples, [on](double x, double y) { return lightShader(x, y, on); })));
    }
    return Image::stackedVertically(frames);
}

Image paintMenuField() {
    // Opaque everywhere: the corners take the panel fill instead of the key.
    return Layer::render(76, 15, kSamples, menuFieldShader)
        .flattenedOnto(Image(76, 15, colours::kPanelFill));
}

} // namespace quor::artwork
