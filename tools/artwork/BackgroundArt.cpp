/*
 * Paints the editor's background from the bottom up: gradient, panel shadows, panels, then one
 * transparent layer with the knob scales, rules, readout window, about button and text. Positions
 * come from the layout constants, which the using directive brings in, so kWidth and kHeight here
 * are the 600 × 375 frame. The shaders are functions of a point that return premultiplied colour,
 * and Layer::render turns them into pixels. Knob scales take their centres and angles from the
 * knob designs, so both follow a change there.
 */
#include "tools/artwork/BackgroundArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Layer.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace quor::artwork {

namespace {

using namespace layout;

constexpr std::array kPanels{kOscillatorPanel, kEnvelopePanel, kFilterPanel, kDelayPanel};
const Rgb kWhite{255, 255, 255};
const Rgb kDeepTeal{10, 74, 86};

// A fixed pseudo-random value in [-0.5, 0.5) per pixel: a trace of grain that
// keeps the long gradient from banding into steps.
double grain(int x, int y) {
    // Depends on the coordinates alone, so repeated runs give the same picture. The arithmetic is
    // unsigned because the products are meant to wrap.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 0xFFFFu) / 65536.0 - 0.5;
}

Rgb gradientAt(int x, int y) {
    // Mostly vertical with a slight lean to the right. Near the centre, pixel (300, 187) gives
    // 0.45 + 0.05, about 0.5, and so the middle colour.
    const double t = clamp01(0.9 * (y + 0.5) / kHeight + 0.1 * (x + 0.5) / kWidth);
    const Rgb top{208, 243, 247};
    const Rgb middle{104, 172, 182};
    const Rgb bottom{14, 74, 86};
    Rgb c = t < 0.5 ? mix(top, middle, t / 0.5) : mix(middle, bottom, (t - 0.5) / 0.5);
    // At most 0.8 of a level either way, and equal in the three channels so that it shifts
    // lightness and not hue. The stops lie between 14 and 247, so the sum stays within 0–255
    // without a clamp.
    const double g = grain(x, y) * 1.6;
    return c + Rgb{g, g, g};
}

Rgba panelShadowShader(double x, double y) {
    double alpha = 0.0;
    for (const Rect& p : kPanels) {
        // Sampling 2.5 pixels higher moves the shadow 2.5 pixels down. The distance is negative
        // inside the shape and positive outside.
        const double d = roundedRectDistance(x, y - 2.5, p.left, p.top, p.right, p.bottom, 3.0);
        // Opacity is 0.3 from 2 pixels inside the edge and fades to nothing 6 pixels outside; at d
        // = 2 it is 0.15. Taking the maximum keeps shadows from adding up should panels ever stand
        // close together.
        alpha = std::max(alpha, 0.3 * (1.0 - smoothstep(-2.0, 6.0, d)));
    }
    return paint({0, 30, 40}, alpha);
}

void drawPanels(Image& image) {
    for (const Rect& p : kPanels) {
        image.fillRect(p.left, p.top, p.right, p.bottom, colours::kPanelBorder);
        // The right and bottom edges are exclusive, so an inset of one on each side leaves a
        // border one pixel wide.
        image.fillRect(p.left + 1, p.top + 1, p.right - 1, p.bottom - 1, colours::kPanelFill);
        // A lit inner edge along the top and left: the panel stands slightly proud.
        const Rgb highlight = mix(colours::kPanelFill, kWhite, 0.7);
        image.fillRect(p.left + 1, p.top + 1, p.right - 1, p.top + 2, highlight);
        image.fillRect(p.left + 1, p.top + 1, p.left + 2, p.bottom - 1, highlight);
    }
}

// Dots round a knob at the eleven tenths of its travel, the two ends larger.
void drawKnobScale(Layer& layer, double cx, double cy, double radius, double dotRadius, Rgb colour,
                   double opacity) {
    // The marks get a small layer of their own, placed at whole pixels. The margin of 3 has to
    // hold the radius of the end dots, 1.35 × dotRadius, or they would be cut off.
    const int left = static_cast<int>(cx - radius - 3);
    const int top = static_cast<int>(cy - radius - 3);
    const int size = static_cast<int>(2 * radius + 7);
    const Layer marks = Layer::render(size, size, 8, [&](double x, double y) {
        double alpha = 0.0;
        for (int k = 0; k <= 10; ++k) {
            // Frame 0 for the first dot and the last frame for k = 10, through the same function
            // that gives the pointer its angle, so the scale follows any change to the travel.
            const double angle = knobPointerAngle(k * (kKnobFrames - 1) / 10);
            // Angle 0 points straight up and positive angles turn clockwise, as y grows downwards.
            // Subtracting the truncated corner keeps the fraction of the centre, so the dots stay
            // true to the knob.
            const double mx = cx + radius * std::sin(angle) - left;
            const double my = cy - radius * std::cos(angle) - top;
            const double r = (k == 0 || k == 10) ? dotRadius * 1.35 : dotRadius;
            if (std::hypot(x - mx, y - my) <= r) {
                alpha = opacity;
            }
        }
        return paint(colour, alpha);
    });
    layer.drawOver(marks, left, top);
}

void drawScales(Layer& layer) {
    const KnobDesign small = smallKnobDesign();
    for (const Rect& knob : kSmallKnobs) {
        drawKnobScale(layer, knob.left + small.centreX, knob.top + small.centreY, 19.0, 0.95,
                      colours::kScaleMark, 1.0);
    }
    // This knob stands on the gradient and not on a panel, hence the darker, slightly transparent
    // dots.
    const KnobDesign large = largeKnobDesign();
    drawKnobScale(layer, kMainAmpKnob.left + large.centreX, kMainAmpKnob.top + large.centreY, 27.0,
                  1.1, {24, 84, 98}, 0.8);
}

void drawCaptions(Layer& layer, const Fonts& fonts) {
    const TextRenderer& text = fonts.regular;
    const TextRenderer& bold = fonts.bold;
    const double size = type::kCaptionSize;
    const Rgb caption = colours::kCaption;

    // Titles, inside each panel's top-left corner.
    bold.draw(layer, "Oscillator", kOscillatorPanel.left + 9, kOscillatorPanel.top + 16,
              type::kTitleSize, colours::kTitle);
    bold.draw(layer, "Envelope", kEnvelopePanel.left + 9, kEnvelopePanel.top + 16, type::kTitleSize,
              colours::kTitle);
    bold.draw(layer, "Filter", kFilterPanel.left + 9, kFilterPanel.top + 16, type::kTitleSize,
              colours::kTitle);
    bold.draw(layer, "Delay", kDelayPanel.left + 9, kDelayPanel.top + 16, type::kTitleSize,
              colours::kTitle);

    // Oscillator: which oscillator the switch shows, the waveform, pan and level.
    const double switchBaseline = kOscSwitch.centreY() + 4.0;
    text.drawRightAligned(layer, "1", kOscSwitch.left - 4, switchBaseline, size, caption);
    text.draw(layer, "2", kOscSwitch.right + 4, switchBaseline, size, caption);
    text.drawRightAligned(layer, "wave", kWaveformMenu.left - 6, kWaveformMenu.top + 11, size,
                          caption);
    const double upperKnobBaseline = kPanKnob.bottom + 13.0;
    // 16.5 is half the 33-pixel width of a small knob.
    text.drawCentred(layer, "pan", kPanKnob.left + 16.5, upperKnobBaseline, size, caption);
    text.drawCentred(layer, "amp", kOscAmpKnob.left + 16.5, upperKnobBaseline, size, caption);

    // Envelope: the two groups of four, with the filter envelope's switch.
    const double groupBaseline = kFilterEnvelopeLight.top + 10;
    // Sliders are 15 pixels wide, so the group runs from 260 to 342 + 15 and its centre is 308.5.
    const double ampGroupCentre = (kAmpSliderLefts.front() + kAmpSliderLefts.back() + 15) * 0.5;
    const double filterGroupCentre =
        (kFilterSliderLefts.front() + kFilterSliderLefts.back() + 15) * 0.5;
    text.drawCentred(layer, "osc", ampGroupCentre, groupBaseline, size, caption);
    text.drawCentred(layer, "filter", filterGroupCentre, groupBaseline, size, caption);
    text.drawRightAligned(layer, "on", kFilterEnvelopeLight.left - 4, groupBaseline, size, caption);
    const double adsrBaseline = kSliderBottom + 13.0;
    constexpr std::array kStages{"A", "D", "S", "R"};
    // One index serves the letters and both slider arrays, so the three must keep the same length
    // and order.
    for (std::size_t i = 0; i < kStages.size(); ++i) {
        text.drawCentred(layer, kStages[i], kAmpSliderLefts[i] + 7.5, adsrBaseline, size, caption);
        text.drawCentred(layer, kStages[i], kFilterSliderLefts[i] + 7.5, adsrBaseline, size,
                         caption);
    }

    // Main level, beside the envelope panel on the gradient.
    text.drawCentred(layer, "amp", kMainAmpKnob.left + largeKnobDesign().centreX,
                     kMainAmpKnob.bottom + 13.0, size, caption);

    // Filter and delay share their rows: switches, menu captions, knob captions.
    const double lightBaseline = kFilterLight.top + 10;
    // The knob at kResWidthKnob gets no caption here, because its text changes and comes from
    // separate bitmaps. They use this same baseline, so the row lines up.
    const double lowerKnobBaseline = type::kLowerKnobCaptionBaseline;
    text.drawRightAligned(layer, "on", kFilterLight.left - 4, lightBaseline, size, caption);
    text.drawCentred(layer, "pass", kPassMenu.centreX(), kPassMenu.top - 4, size, caption);
    text.drawCentred(layer, "type", kSlopeMenu.centreX(), kSlopeMenu.top - 4, size, caption);
    text.drawCentred(layer, "cut", kCutoffKnob.left + 16.5, lowerKnobBaseline, size, caption);

    // Uses the filter light's baseline, which fits as long as both lights have the same top, now
    // 219.
    text.drawRightAligned(layer, "on", kDelayLight.left - 4, lightBaseline, size, caption);
    text.drawCentred(layer, "time", kDelayTimeMenu.centreX(), kDelayTimeMenu.top - 4, size,
                     caption);
    text.drawCentred(layer, "pan", kFeedbackModeMenu.centreX(), kFeedbackModeMenu.top - 4, size,
                     caption);
    text.drawCentred(layer, "feedback", kFeedbackKnob.left + 16.5, lowerKnobBaseline, size,
                     caption);
    text.drawCentred(layer, "damp", kDampKnob.left + 16.5, lowerKnobBaseline, size, caption);
    text.drawCentred(layer, "mix", kMixKnob.left + 16.5, lowerKnobBaseline, size, caption);
}

// Thin rules over each slider group, broken where the caption sits.
void drawGroupRules(Layer& layer) {
    const int y = kSliderTop - 5;
    const auto rule = [&](double left, double right) {
        const Layer line = Layer::render(static_cast<int>(right - left), 1, 1, [](double, double) {
            return paint(colours::kPanelBorder, 1.0);
        });
        layer.drawOver(line, static_cast<int>(left), y);
    };
    rule(kAmpSliderLefts.front(), kAmpSliderLefts.back() + 15);
    rule(kFilterSliderLefts.front(), kFilterSliderLefts.back() + 15);
}

Rgba readoutShader(double x, double y) {
    const double left = kReadout.left - 5.0;
    const double top = kReadout.top - 3.0;
    const double right = kReadout.right + 5.0;
    const double bottom = kReadout.bottom + 3.0;
    const double d = roundedRectDistance(x, y, left, top, right, bottom, 3.0);
    if (d > 0.0) {
        // A light lip below and a shade above: the window is set into the panel.
        if (d < 1.0) {
            // The lip lies in the first pixel outside the window and fades to nothing across it.
            return y > (top + bottom) * 0.5 ? paint(kWhite, 0.45 * (1.0 - d))
                                            : paint({0, 20, 30}, 0.35 * (1.0 - d));
        }
        return {};
    }
    Rgb c = mix({8, 34, 42}, {16, 56, 66}, clamp01((y - top) / (bottom - top)));
    // An inner shadow under the top edge: half strength at the edge, a quarter at 0.75 pixels in,
    // none at 1.5.
    if (-d < 1.5 && y < (top + bottom) * 0.5) {
        c = mix(c, {0, 10, 16}, 0.5 * (1.0 + d / 1.5));
    }
    return paint(c, 1.0);
}

Rgba aboutButtonShader(double x, double y) {
    const double cx = kAboutHotSpot.centreX();
    const double cy = kAboutHotSpot.centreY();
    const double d = std::hypot(x - cx, y - cy);
    if (d > 7.0) {
        // The shadow's centre is one pixel lower than the disc's, so it shows mainly below:
        // directly under the disc it has its full 0.25, directly above only about 0.04.
        return paint({0, 40, 60},
                     0.25 * (1.0 - smoothstep(6.5, 8.5, std::hypot(x - cx, y - cy - 1.0))));
    }
    return paint(
        mix(mix(colours::kTitle, kWhite, 0.25), colours::kTitle, clamp01((y - cy + 7.0) / 14.0)),
        1.0);
}

void drawBranding(Layer& layer, const Fonts& fonts) {
    fonts.bold.draw(layer, "Quor", kOscillatorPanel.left, 25, 20.0, kDeepTeal);
    // Measured and not fixed, so the second text keeps its gap of 8 whatever the width of the name
    // in this font.
    const double afterName = kOscillatorPanel.left + fonts.bold.measure("Quor", 20.0) + 8.0;
    fonts.regular.draw(layer, "monophonic synthesiser", afterName, 25, 11.0, kDeepTeal, 0.85);
    fonts.bold.drawRightAligned(layer, "Varnel", kDelayPanel.right, 362, 12.0, {196, 234, 238},
                                0.9);
}

} // namespace

Image paintBackground(const Fonts& fonts) {
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.at(x, y) = gradientAt(x, y);
        }
    }
    // Shadows go before the panels, which then cover the part that falls inside them.
    image.composite(Layer::render(kWidth, kHeight, 2, panelShadowShader), 0, 0);
    drawPanels(image);

    Layer marks(kWidth, kHeight);
    drawScales(marks);
    drawGroupRules(marks);
    // The readout and the button's disc are opaque, so the question mark has to be drawn after
    // them.
    marks.drawOver(Layer::render(kWidth, kHeight, 8, readoutShader), 0, 0);
    marks.drawOver(Layer::render(kWidth, kHeight, 8, aboutButtonShader), 0, 0);
    fonts.bold.drawCentred(marks, "?", kAboutHotSpot.centreX(), kAboutHotSpot.centreY() + 4.0, 11.0,
                           kWhite);
    drawCaptions(marks, fonts);
    drawBranding(marks, fonts);
    image.composite(marks, 0, 0);
    return image;
}

} // namespace quor::artwork
