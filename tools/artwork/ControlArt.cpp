/*
 * Draws the slider track and handle, the two-state switch and light, and the menu field, each from
 * a function that gives the colour at one point. Layer::render averages that function over each
 * pixel, so the shaders use plain inside-or-outside tests and leave smooth edges to the sampling.
 * The result is laid on the panel fill, with barely touched pixels turned into the key, except for
 * the menu field, which is flattened without one. Two-state controls render each state separately
 * and stack the frames. Positions are in pixels of the scaled bitmap, so each design measure goes
 * through the ArtScale first.
 */
#include "tools/artwork/ControlArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"
#include "tools/artwork/Layer.h"

#include <cmath>
#include <functional>
#include <vector>

namespace quor::artwork {

namespace {

// Per axis, so each pixel averages 64 points.
constexpr int kSamples = 8;
// One opaque hit among 64 samples gives a coverage of about 0.016 and becomes the key; two give
// 0.031 and stay as a blended edge pixel.
constexpr double kKeyThreshold = 0.02;
const Rgb kWhite{255, 255, 255};

Image keyedOnPanel(const Layer& layer, double threshold = kKeyThreshold) {
    return layer.keyedOnto(Image(layer.width(), layer.height(), colours::kPanelFill), colours::kKey,
                           threshold);
}

// A recessed slot given by its signed distance: darker at the top where the
// lip shades it, and a faint light line along the lower outside edge, which
// faces the light.
Rgba slot(const ArtScale& s, const std::function<double(double, double)>& distance, double x,
          double y, double top, double height, Rgb topColour, Rgb bottomColour) {
    // Positive is outside the slot: up to one lip width away lies the light line, beyond that
    // nothing is drawn.
    const double d = distance(x, y);
    const double lip = s.len(1.0);
    if (d > 0.0) {
        if (d >= lip) {
            return {};
        }
        // Central differences of the distance give its gradient, which points away from the slot.
        // The step size cancels when dividing by the length, and a zero gradient counts as unlit.
        const double e = s.len(0.25);
        const double nx = distance(x + e, y) - distance(x - e, y);
        const double ny = distance(x, y + e) - distance(x, y - e);
        const double length = std::hypot(nx, ny);
        // With y growing downwards, straight below the slot the normal is (0, 1) and facing is
        // 0.95; straight above it is negative and clamps to 0, so the upper edge gets no light.
        const double facing = length > 0.0 ? clamp01((0.3 * nx + 0.95 * ny) / length) : 0.0;
        return paint(kWhite, 0.6 * facing * (1.0 - d / lip));
    }
    // The darker top comes from the two colours given by the caller. The shade below depends only
    // on depth, so it follows the whole outline: 45% at the edge, nothing from 1.4 design pixels
    // inwards.
    Rgb c = mix(topColour, bottomColour, clamp01((y - top) / height));
    const double depth = -d;
    const double shade = s.len(1.4);
    if (depth < shade) {
        c = mix(c, {18, 30, 44}, 0.45 * (1.0 - depth / shade));
    }
    return paint(c, 1.0);
}

Rgba trackShader(const ArtScale& s, double x, double y) {
    Rgba result;
    // Scale marks either side of the slot; the middle and the ends a little longer.
    for (int k = 0; k < 5; ++k) {
        // Rows and columns are rounded by px, so marks stay crisp. At 1×, a reach of 4 fills
        // columns 0–3 and 11–14, a reach of 3 columns 1–3 and 11–13: marks grow outwards and keep
        // their distance from the slot.
        const int row = s.px(kSliderScaleRows[k]);
        if (y >= row && y < row + s.px(1)) {
            const int reach = (k == 0 || k == 2 || k == 4) ? 4 : 3;
            if (x >= s.px(4 - reach) && x < s.px(4)) {
                result = paint(colours::kScaleMark, 1.0);
            }
            if (x >= s.px(11) && x < s.px(11 + reach)) {
                result = paint(colours::kScaleMark, 1.0);
            }
        }
    }
    const Rect slotEdges = s.edges({5, 2, 10, 46});
    const auto groove = [&](double px, double py) {
        return roundedRectDistance(px, py, slotEdges.left, slotEdges.top, slotEdges.right,
                                   slotEdges.bottom, s.len(2.5));
    };
    // The slot goes over the marks; where it returns nothing, they show through unchanged.
    return over(
        slot(s, groove, x, y, slotEdges.top, slotEdges.height(), {40, 58, 76}, {72, 92, 112}),
        result);
}

Rgba handleShader(const ArtScale& s, double x, double y) {
    const int width = s.px(15);
    const int height = s.px(10);
    const double d = roundedRectDistance(x, y, 0.0, 0.0, width, height, s.len(2.8));
    if (d > 0.0) {
        return {};
    }
    Rgb c = mix({252, 253, 254}, {190, 201, 212}, clamp01(y / height));
    // Grip: a dark centre line with a light line under it, as if cut in.
    const int line = s.px(1);
    // At 1× the dark line is row 4 and the light one row 5, the middle of ten. The second starts
    // at grip + line rather than at its own scaled row, so rounding can't open a gap between them.
    const int grip = s.px(4);
    if (x >= s.px(2) && x < s.px(13)) {
        if (y >= grip && y < grip + line) {
            c = {36, 56, 78};
        } else if (y >= grip + line && y < grip + 2 * line) {
            c = mix(c, kWhite, 0.7);
        }
    }
    if (y < line && d < -s.len(0.5)) {
        c = mix(c, kWhite, 0.8);
    }
    if (d > -line) {
        c = mix(c, {84, 102, 122}, 0.85);
    }
    return paint(c, 1.0);
}

Rgba switchShader(const ArtScale& s, double x, double y, double ballX) {
    // The inset leaves part of slot()'s outer light line room inside the bitmap. At 1× the pill is
    // 9 high, so the radius of 4.5 makes its ends full half circles.
    const double inset = s.len(0.5);
    const double right = s.px(16) - inset;
    const double bottom = s.px(10) - inset;
    const auto pill = [&](double px, double py) {
        return roundedRectDistance(px, py, inset, inset, right, bottom, s.len(4.5));
    };
    Rgba result = slot(s, pill, x, y, inset, bottom - inset, {44, 62, 82}, {84, 104, 124});
    // Leaving here clips the ball's shadow to the slot; only the slot's own light line lies
    // outside.
    if (pill(x, y) > 0.0) {
        return result;
    }
    // The ball: a lit sphere with a soft contact shadow inside the slot.
    const double ballY = s.px(10) * 0.5;
    const double radius = s.len(3.7);
    // The shadow's centre sits right of and below the ball's. It is at half strength up to 3.1
    // design pixels from there and gone at 4.9.
    const double shadow = std::hypot(x - ballX - s.len(0.4), y - ballY - s.len(0.8));
    result = over(paint({10, 20, 30},
                        0.5 * (1.0 - smoothstep(radius - s.len(0.6), radius + s.len(1.2), shadow))),
                  result);
    const double dx = x - ballX;
    const double dy = y - ballY;
    const double r = std::hypot(dx, dy);
    if (r <= radius) {
        // nz is the part of the sphere's surface normal that faces the viewer: 1 at the centre, 0
        // at the rim. The centre thus gets a light amount of 0.55, the upper left up to about
        // 0.93, and the lower right rim clamps to 0.
        const double nz = std::sqrt(std::max(0.0, 1.0 - (r / radius) * (r / radius)));
        const double lightAmount =
            clamp01(0.45 * (-dx / radius) + 0.6 * (-dy / radius) + 0.55 * nz);
        Rgb c = mix({118, 138, 160}, {236, 244, 250}, lightAmount);
        const double glint = std::hypot(dx + s.len(1.2), dy + s.len(1.3));
        c = mix(c, kWhite, 0.85 * (1.0 - smoothstep(0.0, s.len(1.3), glint)));
        result = over(paint(c, 1.0), result);
    }
    return result;
}

Rgba lightShader(const ArtScale& s, double x, double y, bool on) {
    // Half the rounded bitmap side, not a scaled 6.5, so the lamp stays centred at sizes where
    // rounding changes the side.
    const double centre = s.px(13) * 0.5;
    const double dx = x - centre;
    const double dy = y - centre;
    const double r = std::hypot(dx, dy);
    const double outer = s.len(6.3);
    if (r > outer) {
        return {};
    }
    // Metal bezel, lit from above.
    const double facing = r > 0.0 ? -dy / r : 0.0;
    Rgb c = mix({116, 130, 146}, {238, 243, 247}, 0.5 + 0.5 * facing);
    if (r > s.len(5.6)) {
        c = mix(c, {80, 96, 112}, 0.6);
    }
    const double lens = s.len(4.5);
    if (on) {
        // The glow spills onto the bezel.
        c = mix(c, {120, 240, 120}, 0.35 * (1.0 - smoothstep(lens, outer, r)));
    }
    if (r <= lens) {
        // t runs from 0 at the centre to 1 at the lens edge. Lit, the colour goes from near white
        // to bright green at 0.55, then to dark green; past 0.85 both states get a darker ring.
        const double t = r / lens;
        c = on ? mix(mix({224, 255, 214}, {92, 236, 96}, smoothstep(0.0, 0.55, t)), {22, 150, 44},
                     smoothstep(0.55, 1.0, t))
               : mix({44, 96, 52}, {14, 44, 22}, smoothstep(0.1, 1.0, t));
        if (t > 0.85) {
            c = mix(c, {8, 28, 14}, on ? 0.35 : 0.5);
        }
        const double glint = std::hypot(dx + s.len(1.4), dy + s.len(1.7));
        c = mix(c, kWhite, (on ? 0.7 : 0.35) * (1.0 - smoothstep(0.0, s.len(1.5), glint)));
    }
    return paint(c, 1.0);
}

Rgba menuFieldShader(const ArtScale& s, double x, double y) {
    // The visible field is 75 columns; the 76th is never shown.
    const int height = s.px(15);
    // The last column falls outside this shape, so it comes out clear and takes the panel fill
    // when flattened.
    const double d = roundedRectDistance(x, y, 0.0, 0.0, s.px(75), height, s.len(2.0));
    if (d > 0.0) {
        return {};
    }
    const int line = s.px(1);
    Rgb c = mix({226, 240, 251}, {194, 218, 238}, clamp01(y / height));
    // This test and the outline's exclude each other: at 1× the outline takes row 0 and the
    // highlight row 1.
    if (y < s.px(2) && d < -line) {
        c = mix(c, kWhite, 0.6);
    }
    if (d > -line) {
        c = mix(c, {118, 150, 182}, 0.9);
    }
    return paint(c, 1.0);
}

} // namespace

Image paintSliderTrack(const ArtScale& s) {
    return keyedOnPanel(Layer::render(s.px(15), s.px(48), kSamples,
                                      [&](double x, double y) { return trackShader(s, x, y); }));
}

// The corner pixels of the handle are barely touched by its rounding; they
// take the key, or the handle would have square corners.
Image paintSliderHandle(const ArtScale& s) {
    // The higher threshold turns pixels with up to 7 of 64 hits (0.109) into the key; 8 hits
    // (0.125) stay.
    return keyedOnPanel(Layer::render(s.px(15), s.px(10), kSamples,
                                      [&](double x, double y) { return handleShader(s, x, y); }),
                        0.12);
}

Image paintSwitch(const ArtScale& s) {
    std::vector<Image> frames;
    // Ball centres at 1×, mirrored about the middle of the 16 columns. With a radius of 3.7 the
    // ball spans 1.3–8.7 or 7.3–14.7, inside the pill's 0.5–15.5.
    for (double ballX : {5.0, 11.0}) {
        frames.push_back(keyedOnPanel(Layer::render(s.px(16), s.px(10), kSamples,
                                                    [&s, ball = s.len(ballX)](double x, double y) {
                                                        return switchShader(s, x, y, ball);
                                                    })));
    }
    return Image::stackedVertically(frames);
}

Image paintLight(const ArtScale& s) {
    std::vector<Image> frames;
    for (bool on : {false, true}) {
        frames.push_back(
            keyedOnPanel(Layer::render(s.px(13), s.px(13), kSamples, [&s, on](double x, double y) {
                return lightShader(s, x, y, on);
            })));
    }
    return Image::stackedVertically(frames);
}

Image paintMenuField(const ArtScale& s) {
    // Opaque everywhere: the corners take the panel fill instead of the key.
    return Layer::render(s.px(76), s.px(15), kSamples,
                         [&](double x, double y) { return menuFieldShader(s, x, y); })
        .flattenedOnto(Image(s.px(76), s.px(15), colours::kPanelFill));
}

} // namespace quor::artwork
