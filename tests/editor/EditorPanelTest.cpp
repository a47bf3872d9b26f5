// The panel at each of the art's sizes, driven through its frame as a window
// drives it: where every view sits, and that the mouse lands on what the
// user sees, by the same amount at every scale.

#include "editor/EditorPanel.h"

#include "core/Instrument.h"
#include "editor/InstrumentModel.h"
#include "gui/CFont.h"
#include "gui/CFrame.h"
#include "gui/COptionMenuPopup.h"
#include "gui/CSplashScreen.h"
#include "gui/CTextLabel.h"
#include "gui/MouseEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quor::test {
namespace {

using gui::CPoint;
using gui::CRect;
using gui::scaled;
using gui::scaledPlace;
using gui::UiScale;

constexpr float kBandPass = 2.0f / 3.0f;

std::string nameOf(UiScale scale) {
    switch (scale) {
    case UiScale::x1_5:
        return "1.5x";
    case UiScale::x2:
        return "2x";
    case UiScale::x1:
        break;
    }
    return "1x";
}

CPoint centreOf(const CRect& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The instrument's model, remembering which parameter each gesture began on.
class RecordingModel : public InstrumentModel {
public:
    using InstrumentModel::InstrumentModel;
    void beginEdit(std::int32_t index) override { begun.push_back(index); }
    std::vector<std::int32_t> begun;
};

// One panel open at a scale, on an instrument of its own.
class OpenPanel {
public:
    explicit OpenPanel(UiScale scale) : panel(model, scale) {
        model.attach(&panel);
        frame = panel.open();
        frame->idle();
    }
    OpenPanel(UiScale scale, int index, float value) : panel(model, scale) {
        instrument.setParameter(index, value);
        model.attach(&panel);
        frame = panel.open();
        frame->idle();
    }
    ~OpenPanel() {
        panel.closing();
        frame.reset();
        panel.closed();
    }
    OpenPanel(const OpenPanel&) = delete;
    OpenPanel& operator=(const OpenPanel&) = delete;

    void click(CPoint where) {
        frame->onMouseDown(where, gui::kLButton);
        frame->onMouseUp(where, gui::kLButton);
        frame->idle();
    }
    // Presses at `from`, moves straight up by `pixels` and lets go.
    void dragUp(CPoint from, int pixels) {
        frame->onMouseDown(from, gui::kLButton);
        frame->onMouseMoved({from.x, from.y - pixels}, gui::kLButton);
        frame->onMouseUp({from.x, from.y - pixels}, gui::kLButton);
    }
    gui::CControl& control(int tag) { return *panel.getControl(tag); }

    Instrument instrument;
    RecordingModel model{instrument};
    EditorPanel panel;
    gui::SharedPointer<gui::CFrame> frame;
};

class EditorPanelAtScale : public ::testing::TestWithParam<UiScale> {};

INSTANTIATE_TEST_SUITE_P(EveryArtSize, EditorPanelAtScale, ::testing::ValuesIn(gui::kUiScales),
                         [](const auto& info) {
                             const std::string name = nameOf(info.param);
                             return name == "1.5x" ? std::string("x1_5") : "x" + name.substr(0, 1);
                         });

TEST(EditorPanelTest, TakesAScaleWhileClosedAndReportsItsSizeAtOnce) {
    Instrument instrument;
    InstrumentModel model(instrument);
    EditorPanel panel(model, UiScale::x1_5);
    EXPECT_EQ(panel.getScale(), UiScale::x1_5);
    EXPECT_EQ(panel.width(), 900);
    EXPECT_EQ(panel.height(), 563);
    panel.setScale(UiScale::x2);
    EXPECT_EQ(panel.width(), 1200);
    EXPECT_EQ(panel.height(), 750);
    const gui::SharedPointer<gui::CFrame> frame = panel.open();
    EXPECT_EQ(frame->getFrameBounds(), CRect(0, 0, 1200, 750));
    // Open, the frame keeps its size: the scale waits for the next open.
    panel.setScale(UiScale::x1);
    EXPECT_EQ(panel.getScale(), UiScale::x2);
    EXPECT_EQ(panel.width(), 1200);
    panel.closing();
    panel.closed();
    panel.setScale(UiScale::x1);
    EXPECT_EQ(panel.width(), 600);
    EXPECT_EQ(panel.height(), 375);
}

TEST_P(EditorPanelAtScale, PutsEveryViewAtItsScaledPlace) {
    OpenPanel open(GetParam());
    const UiScale scale = GetParam();
    EXPECT_EQ(open.frame->getFrameBounds(),
              CRect(0, 0, scaled(layout::kPanelWidth, scale), scaled(layout::kPanelHeight, scale)));
    for (const layout::ControlPlacement& row : layout::kControls) {
        const gui::CView* view =
            row.tag == layout::kNoTag ? open.panel.getReadout() : open.panel.getControl(row.tag);
        ASSERT_NE(view, nullptr) << "tag " << row.tag;
        EXPECT_EQ(view->getViewSize(), scaledPlace(layout::placeOf(row), scale))
            << "tag " << row.tag;
    }
    struct Overlay {
        const gui::CView* view;
        CRect place;
    };
    const std::vector<Overlay> overlays{
        {open.panel.getKnobCover(), layout::kKnobCover.place},
        {open.panel.getResLabel(), layout::kResLabel.place},
        {open.panel.getResLabelGreyed(), layout::kResLabelGreyed.place},
        {open.panel.getWidthLabel(), layout::kWidthLabel.place},
        {open.panel.getControl(layout::kAboutTag), layout::kAboutHotSpot},
    };
    for (const Overlay& overlay : overlays) {
        ASSERT_NE(overlay.view, nullptr);
        EXPECT_EQ(overlay.view->getViewSize(), scaledPlace(overlay.place, scale));
    }
    const auto& about = static_cast<gui::CSplashScreen&>(open.control(layout::kAboutTag));
    EXPECT_EQ(about.getDisplayRect(), scaledPlace(layout::kAboutPlace, scale));
}

// Each control answers a click at the centre of its place at the scale: the
// gesture names the control's parameter, or the control changes.
TEST_P(EditorPanelAtScale, AClickAtAControlsScaledCentreReachesIt) {
    for (const layout::ControlPlacement& row : layout::kControls) {
        if (row.tag == layout::kNoTag) {
            continue;
        }
        // Band-pass, so that the shared knob stands for the width.
        OpenPanel open(GetParam(), kFilterPassType, kBandPass);
        const float before = open.control(row.tag).getValue();
        open.click(centreOf(scaledPlace(layout::placeOf(row), GetParam())));
        if (row.tag == layout::kOscSwitchTag) {
            EXPECT_NE(open.control(row.tag).getValue(), before);
            EXPECT_TRUE(open.model.begun.empty());
            continue;
        }
        std::optional<int> expected = row.tag;
        if (row.tag == layout::kOscPanTag) {
            expected = kOsc1Pan;
        } else if (row.tag == layout::kOscAmpTag) {
            expected = kOsc1Amp;
        } else if (row.tag == layout::kOscWaveformTag) {
            expected = kOsc1Waveform;
        } else if (row.tag == layout::kResWidthTag) {
            expected = kFilterCentreWidth;
        }
        EXPECT_EQ(open.model.begun, std::vector<std::int32_t>{*expected}) << "tag " << row.tag;
        if (row.kind == layout::ControlKind::menu) {
            EXPECT_NE(open.frame->getModalView(), nullptr) << "tag " << row.tag;
        }
    }
}

TEST_P(EditorPanelAtScale, TheAboutScreenOpensFromItsScaledHotSpot) {
    OpenPanel open(GetParam());
    const auto& about = static_cast<gui::CSplashScreen&>(open.control(layout::kAboutTag));
    open.click(centreOf(scaledPlace(layout::kAboutHotSpot, GetParam())));
    EXPECT_TRUE(about.isShown());
    open.click(centreOf(scaledPlace(layout::kAboutPlace, GetParam())));
    EXPECT_FALSE(about.isShown());
}

// The list's rows grow with the scale: a click in the middle of each row
// chooses that entry.
TEST_P(EditorPanelAtScale, AMenuListsRowsAtTheScale) {
    const int entries = static_cast<int>(passTypeNames.size());
    for (int entry = 0; entry < entries; ++entry) {
        OpenPanel open(GetParam());
        open.click(centreOf(open.control(kFilterPassType).getViewSize()));
        const gui::CView* popup = open.frame->getModalView();
        ASSERT_NE(popup, nullptr);
        const CRect list = popup->getViewSize();
        const int rowHeight = gui::COptionMenuPopup::rowHeight(GetParam());
        EXPECT_EQ(list.height(),
                  entries * rowHeight + 2 * gui::COptionMenuPopup::border(GetParam()));
        const int top = list.top + gui::COptionMenuPopup::border(GetParam()) + entry * rowHeight;
        open.click({list.left + list.width() / 2, top + rowHeight / 2});
        EXPECT_EQ(open.frame->getModalView(), nullptr);
        EXPECT_FLOAT_EQ(open.instrument.getParameter(kFilterPassType),
                        static_cast<float>(entry) / static_cast<float>(entries - 1))
            << "entry " << entry;
    }
}

// No text is cut at any size: every read-out a knob or slider can show and
// every menu entry fits its field with the font drawn for that size.
TEST_P(EditorPanelAtScale, EveryTextFitsItsField) {
    const UiScale scale = GetParam();
    const gui::CFont& font = gui::normalFontAt(scale);
    OpenPanel open(scale);
    const int readoutWidth = open.panel.getReadout()->getViewSize().width();
    std::string widest;
    for (int index = 0; index < kNumParams; ++index) {
        if (layout::readoutUpdateOf(index) == layout::ReadoutUpdate::none) {
            continue;
        }
        for (int step = 0; step <= 256; ++step) {
            open.instrument.setParameter(index, static_cast<float>(step) / 256.0f);
            open.panel.updateReadout(index);
            const std::string text = open.panel.getReadout()->getText();
            if (font.getStringWidth(text) > font.getStringWidth(widest)) {
                widest = text;
            }
        }
    }
    ASSERT_FALSE(widest.empty());
    EXPECT_LE(font.getStringWidth(widest), readoutWidth) << "'" << widest << "'";
    for (const layout::MenuEntries& menu : layout::kMenus) {
        const int field = open.control(menu.tag).getViewSize().width();
        for (const char* name : menu.names) {
            EXPECT_LE(font.getStringWidth(name), field) << name;
        }
    }
}

// A drag over the same share of the panel moves a knob or a slider by the
// same amount at every scale: scaled(N) pixels there as N at 1×, to the bit.
TEST_P(EditorPanelAtScale, ADragOverTheSameShareOfThePanelMovesAControlAlike) {
    struct Case {
        int tag;
        int pixels; // at 1×, even, so that 1.5× makes them whole
    };
    const std::vector<Case> cases{{kFilterCutoff, 2},   {kFilterCutoff, 38}, {kMainAmp, 120},
                                  {kDelayMix, 250},     {kOscSustain, 2},    {kOscSustain, 18},
                                  {kFilterRelease, 38}, {kFilterRelease, 60}};
    // From the bottom of a slider's travel: the handle's top row.
    const auto dragStart = [](int tag, UiScale scale) {
        const CRect place = scaledPlace(layout::placeOf(tag), scale);
        const auto row = std::find_if(layout::kControls.begin(), layout::kControls.end(),
                                      [tag](const auto& r) { return r.tag == tag; });
        if (row->kind == layout::ControlKind::slider) {
            return CPoint{centreOf(place).x,
                          place.bottom - scaled(layout::kSliderHandleHeight, scale)};
        }
        return centreOf(place);
    };
    for (const Case& c : cases) {
        OpenPanel reference(UiScale::x1, c.tag, 0.0f);
        reference.dragUp(dragStart(c.tag, UiScale::x1), c.pixels);
        OpenPanel open(GetParam(), c.tag, 0.0f);
        open.dragUp(dragStart(c.tag, GetParam()), scaled(c.pixels, GetParam()));
        const float moved = open.control(c.tag).getValue();
        EXPECT_GT(moved, 0.0f) << "tag " << c.tag << ", " << c.pixels << " px";
        EXPECT_EQ(moved, reference.control(c.tag).getValue())
            << "tag " << c.tag << ", " << c.pixels << " px";
        EXPECT_EQ(open.instrument.getParameter(c.tag), reference.instrument.getParameter(c.tag));
    }
}

} // namespace
} // namespace quor::test
