/*
 * Paints the editor's background from the bottom up: the grained gradient over the whole image,
 * then the panels' soft shadows, then the opaque panels. The finer things, such as knob scales,
 * slider rules, the readout window, the about button and the text, are gathered in one transparent
 * layer and composited last. Shaders answer for a single point and return a colour with its
 * opacity, while the draw functions place shapes and text from the shared layout. Control places
 * come from s.place(), so marks and captions follow the controls when the scale changes.
 */
#include "tools/artwork/BackgroundArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/Geometry.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/Layer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quor::artwork {

namespace {

using namespace layout;

constexpr std::array kPanels{kOscillatorPanel, kEnvelopePanel, kFilterPanel, kDelayPanel};
const Rgb kWhite{255, 255, 255};
const Rgb kDeepTeal{10, 74, 86};

// A fixed pseudo-random value in [-0.5, 0.5) per pixel: a trace of grain that
// keeps the long gradient from banding into steps.
double grain(int x, int y) {
    // The hash depends only on the pixel's coordinates and wraps at 32 bits, so each run paints
    // the same grain. Its low 16 bits become the result: pixel (0, 0) hashes to 0 and gives -0.5.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 0xFFFFu) / 65536.0 - 0.5;
}

Rgb gradientAt(const ArtScale& s, int x, int y) {
    // Nine tenths of the run is vertical and one tenth horizontal, which tilts the gradient
    // slightly: the bottom-left corner reaches about 0.9, the bottom-right almost 1.
    const double t = clamp01(0.9 * (y + 0.5) / s.px(kHeight) + 0.1 * (x + 0.5) / s.px(kWidth));
    const Rgb top{208, 243, 247};
    const Rgb middle{104, 172, 182};
    const Rgb bottom{14, 74, 86};
    Rgb c = t < 0.5 ? mix(top, middle, t / 0.5) : mix(middle, bottom, (t - 0.5) / 0.5);
    // The grain is at most 0.8 of a colour step either way and equal in the three channels, so it
    // shifts brightness rather than hue. With the colours above, the sum stays between 13.2 and
    // 247.8 and needs no clamping.
    const double g = grain(x, y) * 1.6;
    return c + Rgb{g, g, g};
}

Rgba panelShadowShader(const ArtScale& s, double x, double y) {
    double alpha = 0.0;
    for (const Rect& panel : kPanels) {
        const Rect p = s.place(panel);
        // The shadow is the panel's own shape moved down 2.5 units; d is negative inside it.
        // Opacity falls from 0.3 at 2 units inside to nothing at 6 units outside.
        const double d =
            roundedRectDistance(x, y - s.len(2.5), p.left, p.top, p.right, p.bottom, s.len(3.0));
        // Taking the maximum keeps the opacity at 0.3 at most, even if the shadows of neighbouring
        // panels were to meet.
        alpha = std::max(alpha, 0.3 * (1.0 - smoothstep(-s.len(2.0), s.len(6.0), d)));
    }
    return paint({0, 30, 40}, alpha);
}

void drawPanels(Image& image, const ArtScale& s) {
    const int line = s.px(1);
    for (const Rect& panel : kPanels) {
        const Rect p = s.place(panel);
        // Border first, then the fill one line further in, which leaves the border as a frame. The
        // highlight lies inside that frame, so it must follow the fill.
        image.fillRect(p.left, p.top, p.right, p.bottom, colours::kPanelBorder);
        image.fillRect(p.left + line, p.top + line, p.right - line, p.bottom - line,
                       colours::kPanelFill);
        // A lit inner edge along the top and left: the panel stands slightly proud.
        const Rgb highlight = mix(colours::kPanelFill, kWhite, 0.7);
        image.fillRect(p.left + line, p.top + line, p.right - line, p.top + 2 * line, highlight);
        image.fillRect(p.left + line, p.top + line, p.left + 2 * line, p.bottom - line, highlight);
    }
}

// Dots round a knob at the eleven tenths of its travel, the two ends larger.
void drawKnobScale(Layer& layer, const ArtScale& s, double cx, double cy, double radius,
                   double dotRadius, Rgb colour, double opacity) {
    // The layer holds the ring with 3 units to spare for the dots' own radius. Its corner is cut
    // to a whole pixel, and mx and my subtract that same corner, so the ring stays centred on the
    // knob to the fraction.
    const int left = static_cast<int>(cx - radius - s.len(3));
    const int top = static_cast<int>(cy - radius - s.len(3));
    const int size = static_cast<int>(2 * radius + s.len(7));
    const Layer marks = Layer::render(size, size, 8, [&](double x, double y) {
        double alpha = 0.0;
        for (int k = 0; k <= 10; ++k) {
            // k = 0 is the first knob frame and k = 10 the last. The angle counts clockwise from
            // straight up, hence sin for x and a subtracted cos for y, which grows downwards.
            const double angle = knobPointerAngle(k * (kKnobFrames - 1) / 10);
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

void drawScales(Layer& layer, const ArtScale& s) {
    const KnobDesign small = smallKnobDesign(s);
    for (const Rect& knob : kSmallKnobs) {
        const Rect p = s.place(knob);
        drawKnobScale(layer, s, p.left + small.centreX, p.top + small.centreY, s.len(19.0),
                      s.len(0.95), colours::kScaleMark, 1.0);
    }
    const KnobDesign large = largeKnobDesign(s);
    const Rect p = s.place(kMainAmpKnob);
    drawKnobScale(layer, s, p.left + large.centreX, p.top + large.centreY, s.len(27.0), s.len(1.1),
                  {24, 84, 98}, 0.8);
}

// A group of sliders, from the first one's left edge to the last one's right.
struct SliderGroup {
    double left;
    double right;
    double centre() const { return (left + right) * 0.5; }
};

// Needs the left edges in ascending order and at least one of them, as it reads just the first and
// the last. The 15 is a slider's width at 1×, repeated in drawCaptions for the single sliders.
SliderGroup sliderGroup(const ArtScale& s, const auto& lefts) {
    const int width = s.px(15);
    return {static_cast<double>(s.px(lefts.front())),
            static_cast<double>(s.px(lefts.back()) + width)};
}

// Captions are set at the places the panel gives the controls at this size,
// their offsets from them in proportion, so each stays with its control.
void drawCaptions(Layer& layer, const ArtScale& s, const Fonts& fonts) {
    const TextRenderer& text = fonts.regular;
    const TextRenderer& bold = fonts.bold;
    const double size = s.len(type::kCaptionSize);
    const Rgb caption = colours::kCaption;

    // Titles, inside each panel's top-left corner.
    for (const auto& [panel, title] :
         {std::pair{kOscillatorPanel, "Oscillator"}, std::pair{kEnvelopePanel, "Envelope"},
          std::pair{kFilterPanel, "Filter"}, std::pair{kDelayPanel, "Delay"}}) {
        const Rect p = s.place(panel);
        bold.draw(layer, title, p.left + s.len(9), p.top + s.len(16), s.len(type::kTitleSize),
                  colours::kTitle);
    }

    // Oscillator: which oscillator the switch shows, the waveform, pan and level.
    const Rect oscSwitch = s.place(kOscSwitch);
    const double switchBaseline = oscSwitch.centreY() + s.len(4.0);
    text.drawRightAligned(layer, "1", oscSwitch.left - s.len(4), switchBaseline, size, caption);
    text.draw(layer, "2", oscSwitch.right + s.len(4), switchBaseline, size, caption);
    const Rect waveform = s.place(kWaveformMenu);
    text.drawRightAligned(layer, "wave", waveform.left - s.len(6), waveform.top + s.len(11), size,
                          caption);
    const KnobDesign small = smallKnobDesign(s);
    // Holds for the small knobs only; the main level's caption uses the large design's centre.
    const auto knobCentre = [&](const Rect& knob) { return s.place(knob).left + small.centreX; };
    const double upperKnobBaseline = s.place(kPanKnob).bottom + s.len(13.0);
    text.drawCentred(layer, "pan", knobCentre(kPanKnob), upperKnobBaseline, size, caption);
    text.drawCentred(layer, "amp", knobCentre(kOscAmpKnob), upperKnobBaseline, size, caption);

    // Envelope: the two groups of four, with the filter envelope's switch.
    const Rect envelopeLight = s.place(kFilterEnvelopeLight);
    const double groupBaseline = envelopeLight.top + s.len(10);
    text.drawCentred(layer, "osc", sliderGroup(s, kAmpSliderLefts).centre(), groupBaseline, size,
                     caption);
    text.drawCentred(layer, "filter", sliderGroup(s, kFilterSliderLefts).centre(), groupBaseline,
                     size, caption);
    text.drawRightAligned(layer, "on", envelopeLight.left - s.len(4), groupBaseline, size, caption);
    // Position and height are rounded apart, which can differ from rounding the bottom edge: at
    // 1.5×, edges 1 and 2 give 2 + 2 = 4, while 2 alone gives 3.
    const double adsrBaseline = s.px(kSliderTop) + s.px(kSliderBottom - kSliderTop) + s.len(13.0);
    const auto sliderCentre = [&](int left) { return s.place({left, 0, left + 15, 0}).centreX(); };
    constexpr std::array kStages{"A", "D", "S", "R"};
    for (std::size_t i = 0; i < kStages.size(); ++i) {
        text.drawCentred(layer, kStages[i], sliderCentre(kAmpSliderLefts[i]), adsrBaseline, size,
                         caption);
        text.drawCentred(layer, kStages[i], sliderCentre(kFilterSliderLefts[i]), adsrBaseline, size,
                         caption);
    }

    // Main level, beside the envelope panel on the gradient.
    const Rect mainAmp = s.place(kMainAmpKnob);
    text.drawCentred(layer, "amp", mainAmp.left + largeKnobDesign(s).centreX,
                     mainAmp.bottom + s.len(13.0), size, caption);

    // Filter and delay share their rows: switches, menu captions, knob captions.
    const Rect filterLight = s.place(kFilterLight);
    const Rect delayLight = s.place(kDelayLight);
    // Taken from the filter's light and used for the delay's too, so the two lights have to stay
    // on one row.
    const double lightBaseline = filterLight.top + s.len(10);
    // The res / width bitmaps carry this baseline too, so it is on the grid.
    const double lowerKnobBaseline = s.px(type::kLowerKnobCaptionBaseline);
    const auto menuCaption = [&](const char* name, const Rect& menu) {
        const Rect p = s.place(menu);
        text.drawCentred(layer, name, p.centreX(), p.top - s.len(4), size, caption);
    };
    text.drawRightAligned(layer, "on", filterLight.left - s.len(4), lightBaseline, size, caption);
    menuCaption("pass", kPassMenu);
    menuCaption("type", kSlopeMenu);
    text.drawCentred(layer, "cut", knobCentre(kCutoffKnob), lowerKnobBaseline, size, caption);

    text.drawRightAligned(layer, "on", delayLight.left - s.len(4), lightBaseline, size, caption);
    menuCaption("time", kDelayTimeMenu);
    menuCaption("pan", kFeedbackModeMenu);
    text.drawCentred(layer, "feedback", knobCentre(kFeedbackKnob), lowerKnobBaseline, size,
                     caption);
    text.drawCentred(layer, "damp", knobCentre(kDampKnob), lowerKnobBaseline, size, caption);
    text.drawCentred(layer, "mix", knobCentre(kMixKnob), lowerKnobBaseline, size, caption);
}

// Thin rules over each slider group, broken where the caption sits.
void drawGroupRules(Layer& layer, const ArtScale& s) {
    const int y = s.px(kSliderTop) - s.px(5);
    const auto rule = [&](const SliderGroup& group) {
        // The group's edges are whole pixels held as doubles, so the casts lose nothing. Each rule
        // is one continuous strip, and the group's caption is drawn later, in drawCaptions.
        const Layer line =
            Layer::render(static_cast<int>(group.right - group.left), s.px(1), 1,
                          [](double, double) { return paint(colours::kPanelBorder, 1.0); });
        layer.drawOver(line, static_cast<int>(group.left), y);
    };
    rule(sliderGroup(s, kAmpSliderLefts));
    rule(sliderGroup(s, kFilterSliderLefts));
}

Rgba readoutShader(const ArtScale& s, double x, double y) {
    const Rect readout = s.place(kReadout);
    const double left = readout.left - s.len(5.0);
    const double top = readout.top - s.len(3.0);
    const double right = readout.right + s.len(5.0);
    const double bottom = readout.bottom + s.len(3.0);
    // The window is the readout's rectangle grown by 5 units at the sides and 3 above and below; d
    // is its signed distance, positive outside.
    const double d = roundedRectDistance(x, y, left, top, right, bottom, s.len(3.0));
    if (d > 0.0) {
        // A light lip below and a shade above: the window is set into the panel.
        const double lip = s.len(1.0);
        if (d < lip) {
            return y > (top + bottom) * 0.5 ? paint(kWhite, 0.45 * (1.0 - d / lip))
                                            : paint({0, 20, 30}, 0.35 * (1.0 - d / lip));
        }
        return {};
    }
    Rgb c = mix({8, 34, 42}, {16, 56, 66}, clamp01((y - top) / (bottom - top)));
    const double shade = s.len(1.5);
    // d is negative here, so 1 + d / shade falls from 1 at the rim to 0 at 1.5 units in: half way,
    // at -0.75 units, the dark is mixed in at 0.25.
    if (-d < shade && y < (top + bottom) * 0.5) {
        c = mix(c, {0, 10, 16}, 0.5 * (1.0 + d / shade));
    }
    return paint(c, 1.0);
}

Rgba aboutButtonShader(const ArtScale& s, double x, double y) {
    const Rect hotSpot = s.place(kAboutHotSpot);
    const double cx = hotSpot.centreX();
    const double cy = hotSpot.centreY();
    const double d = std::hypot(x - cx, y - cy);
    if (d > s.len(7.0)) {
        // The shadow's centre lies 1 unit lower than the disc's, so it shows mostly below: at the
        // disc's bottom edge the distance is 6 units and the shadow full, at the top it is 8 and
        // nearly gone.
        return paint({0, 40, 60},
                     0.25 * (1.0 - smoothstep(s.len(6.5), s.len(8.5),
                                              std::hypot(x - cx, y - cy - s.len(1.0)))));
    }
    return paint(mix(mix(colours::kTitle, kWhite, 0.25), colours::kTitle,
                     clamp01((y - cy + s.len(7.0)) / s.len(14.0))),
                 1.0);
}

void drawBranding(Layer& layer, const ArtScale& s, const Fonts& fonts) {
    const double left = s.place(kOscillatorPanel).left;
    const int baseline = s.px(25);
    fonts.bold.draw(layer, "Quor", left, baseline, s.len(20.0), kDeepTeal);
    const double afterName = left + fonts.bold.measure("Quor", s.len(20.0)) + s.len(8.0);
    fonts.regular.draw(layer, "monophonic synthesiser", afterName, baseline, s.len(11.0), kDeepTeal,
                       0.85);
    fonts.bold.drawRightAligned(layer, "Varnel", s.place(kDelayPanel).right, s.px(362), s.len(12.0),
                                {196, 234, 238}, 0.9);
}

} // namespace

Image paintBackground(const ArtScale& s, const Fonts& fonts) {
    const int width = s.px(kWidth);
    const int height = s.px(kHeight);
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.at(x, y) = gradientAt(s, x, y);
        }
    }
    const auto shaded = [&s](Rgba (*shader)(const ArtScale&, double, double)) {
        // shader is captured by value because the parameter is gone once shaded returns; s belongs
        // to the caller and outlives the layers rendered here.
        return [&s, shader](double x, double y) { return shader(s, x, y); };
    };
    // Shadows go down before the panels, whose opaque fill hides the part that falls inside them.
    image.composite(Layer::render(width, height, 2, shaded(panelShadowShader)), 0, 0);
    drawPanels(image, s);

    Layer marks(width, height);
    drawScales(marks, s);
    drawGroupRules(marks, s);
    marks.drawOver(Layer::render(width, height, 8, shaded(readoutShader)), 0, 0);
    marks.drawOver(Layer::render(width, height, 8, shaded(aboutButtonShader)), 0, 0);
    const Rect hotSpot = s.place(kAboutHotSpot);
    // Drawn after the button, which would otherwise cover it.
    fonts.bold.drawCentred(marks, "?", hotSpot.centreX(), hotSpot.centreY() + s.len(4.0),
                           s.len(11.0), kWhite);
    drawCaptions(marks, s, fonts);
    drawBranding(marks, s, fonts);
    image.composite(marks, 0, 0);
    return image;
}

} // namespace quor::artwork
