/*
 * Renders the rotary knobs as vertical strips of frames, plus a greyed still of the small one. A
 * KnobDesign holds one knob's scaled measures and colours, and knobShader turns it and a pointer
 * angle into a colour per point. Only the conical shade turns from frame to frame; shadow,
 * overhead light and rim stay fixed. Each frame is then keyed onto what lies behind the knob: the
 * plain panel fill for the small knob, a crop of the finished background for the large one.
 */
#include "tools/artwork/KnobArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace quor::artwork {

namespace {

constexpr int kSamples = 8;
// Also cuts off the faint tail of the shadow, which becomes the key where its coverage is below
// 2%.
constexpr double kKeyThreshold = 0.02;
constexpr double kStartDegrees = 225.0;
constexpr double kSweepDegrees = 270.0;

// The conical shade: dark just past the edge, brightening all the way round,
// brightest just before it. The bright end is steep so the edge reads as a
// pointer, the rest gentle so the disk stays calm.
Rgb conicalShade(const KnobDesign& design, double turn) {
    // turn is the clockwise fraction of a circle from the pointer, from 0 up to 1. Both branches
    // give mid at 0.55, so no seam shows there; the one jump, from light to dark, is at the
    // pointer. Squaring t holds the brightness back: at 0.775 it is only a quarter of the way to
    // light.
    if (turn < 0.55) {
        return mix(design.dark, design.mid, smoothstep(0.0, 0.55, turn));
    }
    const double t = (turn - 0.55) / 0.45;
    return mix(design.mid, design.light, t * t);
}

Rgba knobShader(const KnobDesign& design, double pointer, double x, double y) {
    const double dx = x - design.centreX;
    const double dy = y - design.centreY;
    const double r = design.radius;

    // A disk shifted downwards, its rim blurred by smoothstep; the knob covers all but the part
    // that sticks out.
    const double shadowDistance = std::hypot(dx, dy - design.shadowOffset);
    const double shadowAlpha = 0.42 * (1.0 - smoothstep(r - design.shadowSoftness * 0.6,
                                                        r + design.shadowSoftness, shadowDistance));
    const Rgba shadow = paint({8, 28, 44}, shadowAlpha);

    const double d = std::hypot(dx, dy);
    if (d > r) {
        return shadow;
    }

    // The pointer reaches 495°, so the difference can fall below -360° and one added circle would
    // not do; fmod keeps a negative sign. In the last frame, twelve o'clock gives 0 - 495 + 720 =
    // 225°, a turn of 0.625.
    const double turn =
        std::fmod(clockAngle(dx, dy) - pointer + 4.0 * std::numbers::pi, 2.0 * std::numbers::pi) /
        (2.0 * std::numbers::pi);
    Rgb c = conicalShade(design, turn);

    // Light from above left that does not turn with the knob.
    const double lit = -(dx * 0.45 + dy * 0.9) / r;
    c = lit > 0.0 ? mix(c, {255, 255, 255}, 0.14 * lit) : mix(c, {20, 40, 60}, -0.12 * lit);

    // A bevelled rim: catching light at the top, in shade at the bottom.
    const double rimWidth = r * 0.13;
    // The bevel is strongest at the very edge and fades out 13% of the radius inwards. The dark
    // line comes after it, so it also shows over the lit top.
    const double edge = r - d;
    if (edge < rimWidth) {
        const double facing = d > 0.0 ? -(dx * 0.35 + dy) / d : 0.0;
        const double amount = 0.55 * (1.0 - edge / rimWidth);
        c = facing > 0.0 ? mix(c, {255, 255, 255}, amount * facing * 0.8)
                         : mix(c, design.rim, amount * -facing * 0.7);
    }
    if (edge < design.rimLine) {
        c = mix(c, design.rim, 0.55);
    }
    return over(paint(c, 1.0), shadow);
}

Image panelUnderlay(int width, int height) {
    return Image(width, height, colours::kPanelFill);
}

} // namespace

// At 1× the shadow ends at 16.5 + 1.4 + 12.6 + 2.2 = 32.7, inside the 34 rows; enlarging any of
// these can cut it off. The captions under the knob are centred on centreX and move with it.
KnobDesign smallKnobDesign(const ArtScale& s) {
    KnobDesign d;
    d.width = s.px(33);
    d.frameHeight = s.px(34);
    d.centreX = s.len(16.5);
    d.centreY = s.len(16.5);
    d.radius = s.len(12.6);
    d.dark = {112, 148, 186};
    d.mid = {170, 204, 232};
    d.light = {246, 251, 255};
    d.rim = {64, 92, 122};
    d.shadowOffset = s.len(1.4);
    d.shadowSoftness = s.len(2.2);
    d.rimLine = s.len(0.75);
    return d;
}

// The centre lies half a row above the middle of the frame to make room for the shadow, which ends
// at row 47.3 of 48 at 1×.
KnobDesign largeKnobDesign(const ArtScale& s) {
    KnobDesign d;
    d.width = s.px(49);
    d.frameHeight = s.px(48);
    d.centreX = s.len(24.5);
    d.centreY = s.len(23.5);
    d.radius = s.len(19.4);
    d.dark = {108, 160, 122};
    d.mid = {176, 222, 184};
    d.light = {247, 255, 247};
    d.rim = {58, 104, 72};
    d.shadowOffset = s.len(1.8);
    d.shadowSoftness = s.len(2.6);
    d.rimLine = s.len(0.75);
    return d;
}

// Dividing by the frame count less one puts the last frame exactly at the maximum: frame 0 is
// 225°, frame 64 is 360° (straight up), frame 128 is 495°. The product is already a double, so no
// step is lost to integer division.
double knobPointerAngle(int frame) {
    return degrees(kStartDegrees + kSweepDegrees * frame / (kKnobFrames - 1));
}

Layer renderKnobFrame(const KnobDesign& design, int frame) {
    const double pointer = knobPointerAngle(frame);
    return Layer::render(design.width, design.frameHeight, kSamples,
                         [&](double x, double y) { return knobShader(design, pointer, x, y); });
}

Image paintSmallKnobStrip(const ArtScale& s) {
    const KnobDesign design = smallKnobDesign(s);
    const Image underlay = panelUnderlay(design.width, design.frameHeight);
    std::vector<Image> frames;
    for (int k = 0; k < kKnobFrames; ++k) {
        frames.push_back(
            renderKnobFrame(design, k).keyedOnto(underlay, colours::kKey, kKeyThreshold));
    }
    return Image::stackedVertically(frames);
}

Image paintSmallKnobGreyed(const ArtScale& s) {
    const KnobDesign design = smallKnobDesign(s);
    Layer layer = renderKnobFrame(design, 0);
    // The wash happens before keying; done afterwards, it would recolour the key pixels too.
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            Rgba& p = layer.at(x, y);
            if (p.a <= 0.0) {
                continue;
            }
            // Colours are stored multiplied by coverage, so the true colour must be recovered
            // first, or soft shadow pixels would count as darker than they are.
            const Rgb c = unpremultiplied(p);
            const double grey = luminance(c);
            const Rgb washed = mix(mix(Rgb{grey, grey, grey}, colours::kPanelFill, 0.45), c, 0.12);
            // Coverage stays as it was, so the cover hides every pixel of the
            // knob's minimum frame beneath it; the shadow pales with the colour.
            p = paint(washed, p.a);
        }
    }
    return layer.keyedOnto(panelUnderlay(design.width, design.frameHeight), colours::kKey,
                           kKeyThreshold);
}

Image paintLargeKnobStrip(const ArtScale& s, const Image& background) {
    const KnobDesign design = largeKnobDesign(s);
    const Rect place = s.place(layout::kMainAmpKnob);
    // The crop's size comes from the layout, the frame's from the design; keyedOnto takes a
    // picture of the layer's size, so the two must agree.
    const Image underlay = background.crop(place.left, place.top, place.width(), place.height());
    std::vector<Image> frames;
    for (int k = 0; k < kKnobFrames; ++k) {
        frames.push_back(
            renderKnobFrame(design, k).keyedOnto(underlay, colours::kKey, kKeyThreshold));
    }
    return Image::stackedVertically(frames);
}

} // namespace quor::artwork
