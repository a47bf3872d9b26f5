// quor-manual-picture: the editor panel at the demo's look with every control
// named beside it and a line to it, for the players' manual. Drawn from the
// panel's own layout table, so the picture follows the code.
// Usage: quor-manual-picture OUTPUT.png [PATCH]

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/PngWriter.h"
#include "host/PatchFile.h"
#include "host/SettingApplier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using quor::gui::CColor;
using quor::gui::CPixelBuffer;
using quor::gui::CPoint;
using quor::gui::CRect;
using quor::layout::ControlKind;

// Width and height must match what panelAt() draws, because labelled() sizes its canvas from them
// but copies as many pixels as the panel picture has. With the margins and borders the whole
// picture is 1060 x 399.
constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 375;
constexpr int kMargin = 230;
// Named on the left: the oscillator, the amplitude envelope and the filter.
constexpr int kLeftSide = 380;
constexpr int kLowerLeftSide = 250;
constexpr int kLowerHalf = 200;
constexpr int kBorder = 12;
// Rows share a height of 375, so labels of 14 stay apart up to 26 on a side (375 / 26 is about
// 14.4); a 27th would make them overlap.
constexpr int kLabelHeight = 14;
constexpr CColor kBackground{246, 244, 238};
constexpr CColor kInk{20, 20, 30};
constexpr CColor kLine{200, 40, 30};

// The point is in the panel's own coordinates; drawSide() adds the margin and border when it
// draws.
struct Callout {
    std::string text;
    CPoint at;
};

// Where on a control its line ends: its middle.
CPoint middleOf(const quor::layout::ControlPlacement& control) {
    const quor::gui::CRect place = quor::layout::placeOf(control);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

// What the player calls a control: its parameter's name, or what the
// controls without a parameter of their own do.
std::string nameOf(int tag) {
    struct Named {
        int tag;
        const char* name;
    };
    // Searched before the parameter table, so an entry here also overrides the table's name for a
    // tag that is a parameter, as with kDelayFbMode and kFilterSlopeType.
    constexpr Named kOwnNames[] = {
        {quor::layout::kOscSwitchTag, "Oscillator switch: 1 or 2"},
        {quor::layout::kOscWaveformTag, "Waveform (oscillator 1 or 2)"},
        {quor::layout::kOscPanTag, "Pan (oscillator 1 or 2)"},
        {quor::layout::kOscAmpTag, "Amp (oscillator 1 or 2)"},
        {quor::layout::kResWidthTag, "Resonance, Width or Pole Radius"},
        {quor::layout::kNoTag, "Read-out: the value last touched"},
        {quor::kDelayFbMode, "Feedback mode box"},
        {quor::kFilterSlopeType, "Filter Slope Type, or Ladder Size"},
    };
    for (const Named& named : kOwnNames) {
        if (named.tag == tag) {
            return named.name;
        }
    }
    // The tag is used as an index without a check, so a control whose tag is not a parameter index
    // needs an entry in the list above.
    return quor::parameterTable[static_cast<std::size_t>(tag)].text.name;
}

void drawLine(CPixelBuffer& picture, CPoint from, CPoint to, CColor colour) {
    // The longer axis sets the number of steps, so neither coordinate moves more than one pixel at
    // a time and the line has no gaps. From (0,0) to (4,2) it takes 4 steps through (1,1), (2,1)
    // and (3,2).
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int i = 0; i <= steps; ++i) {
        // When both ends are the same point there are no steps; the loop then runs once, and this
        // avoids dividing zero by zero.
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::lround(from.x + t * (to.x - from.x)));
        const int y = static_cast<int>(std::lround(from.y + t * (to.y - from.y)));
        picture.setPixel(x, y, colour.toPixel());
    }
}

void drawDot(CPixelBuffer& picture, CPoint at, CColor colour) {
    quor::gui::CDrawContext(picture).fillRect({at.x - 2, at.y - 2, at.x + 3, at.y + 3}, colour);
}

// The labels of one side, top to bottom in the order of their controls,
// spread over the height so that none overlap.
void drawSide(CPixelBuffer& picture, std::vector<Callout> side, bool left) {
    // Sorts the function's own copy, so the caller's list keeps its order. Two controls at the
    // same height may come out either way round.
    std::sort(side.begin(), side.end(),
              [](const Callout& a, const Callout& b) { return a.at.y < b.at.y; });
    const int height = picture.getHeight() - 2 * kBorder;
    quor::gui::CDrawContext context(picture);
    for (std::size_t i = 0; i < side.size(); ++i) {
        // Each label sits in the middle of an equal share of the height. Three labels share 375,
        // which puts them at y = 74, 199 and 324. The 0.5 also makes the whole sum floating point,
        // so the division does not round early.
        const int y = kBorder + static_cast<int>((i + 0.5) * height / side.size());
        // Left labels end at x = 220 and right ones begin at x = 840, each 10 away from the panel,
        // with the text aligned towards it. The line starts 4 further in, so it does not touch the
        // text.
        const CRect box = left ? CRect{4, y - kLabelHeight / 2, kMargin - 10, y + kLabelHeight / 2}
                               : CRect{kMargin + kPanelWidth + 10, y - kLabelHeight / 2,
                                       picture.getWidth() - 4, y + kLabelHeight / 2};
        context.drawString(side[i].text, box, kInk, quor::gui::kNormalFont,
                           left ? quor::gui::kRightText : quor::gui::kLeftText);
        const CPoint start{left ? kMargin - 6 : kMargin + kPanelWidth + 6, y};
        // Moves the point from panel to picture coordinates: (590,10) becomes (820,22).
        const CPoint end{side[i].at.x + kMargin, side[i].at.y + kBorder};
        drawLine(picture, start, end, kLine);
        drawDot(picture, end, kLine);
    }
}

// With no patches the panel shows the instrument as it is constructed.
CPixelBuffer panelAt(const std::vector<std::filesystem::path>& patches) {
    quor::Instrument instrument;
    quor::SettingApplier::apply(quor::PatchFile::settingsOf(patches, {}),
                                [&instrument](quor::ParameterIndex index, float value) {
                                    instrument.setParameter(index, value);
                                });
    quor::InstrumentModel model(instrument);
    quor::EditorPanel panel(model);
    model.attach(&panel);
    const auto frame = panel.open();
    frame->idle();
    // Held by value, so the picture can be returned after the frame, panel and instrument here are
    // gone.
    CPixelBuffer picture = frame->getPixelBuffer();
    panel.closing();
    return picture;
}

// The dividing line moves with height: above y = 200 the left side reaches to x = 380, from there
// down only to 250. So (300,100) is named on the left and (300,200) on the right.
bool onTheLeft(CPoint at) {
    return at.x < (at.y < kLowerHalf ? kLeftSide : kLowerLeftSide);
}

CPixelBuffer labelled(const CPixelBuffer& panel) {
    CPixelBuffer picture(kPanelWidth + 2 * kMargin, kPanelHeight + 2 * kBorder,
                         kBackground.toPixel());
    for (int y = 0; y < panel.getHeight(); ++y) {
        for (int x = 0; x < panel.getWidth(); ++x) {
            picture.setPixel(x + kMargin, y + kBorder, panel.pixel(x, y));
        }
    }
    std::vector<Callout> left;
    std::vector<Callout> right;
    for (const auto& control : quor::layout::kControls) {
        const Callout callout{nameOf(control.tag), middleOf(control)};
        (onTheLeft(callout.at) ? left : right).push_back(callout);
    }
    // Added by hand because it stands for a spot on the panel and not for an entry in kControls;
    // the point is in panel coordinates like the others.
    right.push_back({"About (click the corner)", {590, 10}});
    // The sides are drawn after the panel's pixels are copied, as their lines and dots run across
    // it and would be overwritten otherwise.
    drawSide(picture, left, true);
    drawSide(picture, right, false);
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: quor-manual-picture OUTPUT.png [PATCH]\n";
        return 2;
    }
    try {
        std::vector<std::filesystem::path> patches;
        if (argc > 2) {
            patches.emplace_back(argv[2]);
        }
        // The picture is complete before writePng is called, so a patch that throws ends the run
        // before the output is touched.
        if (!quor::gui::writePng(argv[1], labelled(panelAt(patches)))) {
            std::cerr << "quor-manual-picture: cannot write '" << argv[1] << "'\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quor-manual-picture: " << error.what() << "\n";
        return 1;
    }
}
