// The editor driven as a host and a user drive it: parameters through the
// plug-in's descriptor, the mouse through the frame, the host's view of it
// through the automation and gesture messages it receives.

#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"
#include "gui/CFrame.h"
#include "gui/COptionMenuPopup.h"
#include "gui/DesktopScale.h"
#include "gui/MouseEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace quor::test {
namespace {

using gui::CPoint;
using gui::CRect;

// The four pass types share the range 0 to 1 in menu order, Low, High, Band, Notch, so entry k
// stands at k / 3: Band is entry 2, at 2/3. The three slopes below stand at k / 2 in the same way,
// which puts 12dB at 0.5.
constexpr float kBand = 2.0f / 3.0f;
constexpr float kNotch = 1.0f;
constexpr float kHigh = 1.0f / 3.0f;
constexpr float kLow = 0.0f;
constexpr float k6dB = 0.0f;
constexpr float k12dB = 0.5f;
constexpr float k24dB = 1.0f;

// A click goes to the middle of a control, halves of a pixel dropped: the rectangle (144, 259,
// 177, 293) gives (160, 276).
CPoint centreOf(const CRect& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The three builders make the messages a test expects, to be compared with the recorded ones as
// whole values. The new value travels in the float; begin and end carry the index alone, so their
// other fields are 0.
HostCall automate(std::int32_t index, float value) {
    return {vst::audioMasterAutomate, index, 0, value};
}
HostCall begin(std::int32_t index) {
    return {vst::audioMasterBeginEdit, index, 0, 0.0f};
}
HostCall end(std::int32_t index) {
    return {vst::audioMasterEndEdit, index, 0, 0.0f};
}

// Googletest makes a new fixture, and with it a new host and plug-in, for each test. The helpers
// look the frame and the controls up again at each call, since closing and reopening replaces
// them; a pointer kept across a reopen would be stale. All but ui() need an open window, as
// getFrame() and getControl() answer null while it is closed.
class UserInterfaceTest : public ::testing::Test {
protected:
    UserInterface& ui() { return host.editor(); }
    gui::CFrame& frame() { return *ui().getFrame(); }
    gui::CControl& control(int tag) { return *ui().getControl(tag); }
    float value(int tag) { return control(tag).getValue(); }
    // The cast is unchecked: the tag must be that of one of the menus, such as 16, 17, 22, 23 or
    // 30.
    gui::COptionMenu& menu(int tag) { return static_cast<gui::COptionMenu&>(control(tag)); }
    std::string readout() { return ui().getReadout()->getText(); }
    bool attached(gui::CView* view) { return view != nullptr && frame().isChild(view); }
    // The place of a view in the frame's order, where a higher index lies further to the front. A
    // view that is not attached gives -1, so it can never pass for lying over an attached one.
    int stackIndex(const gui::CView* view) {
        for (int i = 0; i < frame().getNbViews(); ++i) {
            if (frame().getView(i) == view) {
                return i;
            }
        }
        return -1;
    }

    // Forgets the calls recorded up to and during the opening, so that editCalls() afterwards
    // holds just what the test itself caused. It returns nothing because the ASSERT macros can
    // stand only in a function returning void.
    void open() {
        ASSERT_TRUE(host.openEditor());
        host.clearCalls();
    }
    // Opens the menu with a click on its field, then clicks the entry's row.
    void choose(int tag, int entry) {
        // Mouse clicks alone are used here, so the test takes the path a user takes. The popup
        // becomes the frame's modal view when the field is clicked, and that is where the list is
        // found.
        host.click(centreOf(control(tag).getViewSize()));
        gui::CView* popup = frame().getModalView();
        ASSERT_NE(popup, nullptr) << "menu " << tag << " did not open";
        const CRect& list = popup->getViewSize();
        // Entries count from 0, so entry 2 lies below the border and two whole rows. The rows are
        // measured from where the list really is, which works whether it opened above or below its
        // field. The position is worked out before the click, because the click closes the popup
        // that the rectangle belongs to.
        const int rowTop =
            list.top + gui::COptionMenuPopup::kBorder + entry * gui::COptionMenuPopup::kRowHeight;
        host.click({list.left + 10, rowTop + gui::COptionMenuPopup::kRowHeight / 2});
        // The choice must also close the list; one left open would catch the next click meant for
        // another control.
        ASSERT_EQ(frame().getModalView(), nullptr);
    }
    // Every control's value and the read-out, to see that nothing changed.
    std::vector<float> snapshot() {
        // Values are gathered in the order of the tags, and tags with no control are skipped. Two
        // snapshots can therefore be compared as plain vectors as long as the same controls exist.
        // The read-out's text is compared separately, through readout().
        std::vector<float> values;
        for (int tag = 0; tag <= UserInterface::kResWidthTag; ++tag) {
            if (gui::CControl* c = ui().getControl(tag)) {
                values.push_back(c->getValue());
            }
        }
        return values;
    }

    TestHost host;
};

TEST_F(UserInterfaceTest, ReportsItsSizeBeforeTheWindowIsOpened) {
    vst::ERect* rect = nullptr;
    // The effect answers by pointing rect at its own rectangle, hence the address of the pointer.
    // The last expectation below shows that asking for the size builds no window.
    ASSERT_EQ(host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 375);
    EXPECT_EQ(rect->right, 600);
    EXPECT_EQ(ui().getFrame(), nullptr);
}

// A VST 2 host hears of the desktop's scale through the size: read when it
// first asks while the window is closed, kept while it opens and shows, and
// read again once it has closed.
TEST_F(UserInterfaceTest, TakesTheDesktopsScaleWhenClosedAndKeepsItWhileOpen) {
    // EXPECT is used because the lambda returns a value, where ASSERT would not compile. A null
    // answer becomes an empty point, so the comparison fails with a message instead of the test
    // reading through null.
    const auto size = [this] {
        vst::ERect* rect = nullptr;
        EXPECT_EQ(host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
        return rect == nullptr ? CPoint{}
                               : CPoint{rect->right - rect->left, rect->bottom - rect->top};
    };
    ::setenv(gui::DesktopScale::kOverrideVariable, "1.5", 1);
    // 600 × 1.5 is 900, and 375 × 1.5 is 562.5, which rounds up to 563.
    EXPECT_EQ(size(), (CPoint{900, 563}));
    ::setenv(gui::DesktopScale::kOverrideVariable, "2", 1);
    // Asked again before opening: the host sized its window by the first answer.
    EXPECT_EQ(size(), (CPoint{900, 563}));
    // The variable already says 2, but the window must open at 1.5, the scale of the size the host
    // was told.
    open();
    EXPECT_EQ(frame().getFrameBounds(), CRect(0, 0, 900, 563));
    EXPECT_EQ(size(), (CPoint{900, 563}));
    host.closeEditor();
    // Closing lets go of the kept scale, so this question reads the variable anew and finds 2.
    EXPECT_EQ(size(), (CPoint{1200, 750}));
    open();
    EXPECT_EQ(frame().getFrameBounds(), CRect(0, 0, 1200, 750));
    host.closeEditor();
    // Opened with no size asked first, it reads the scale itself.
    ::setenv(gui::DesktopScale::kOverrideVariable, "1", 1);
    // No size has been asked since the last close, so there is no earlier answer to hold to: the
    // scale comes from the variable at this moment, which is 1.
    open();
    EXPECT_EQ(frame().getFrameBounds(), CRect(0, 0, 600, 375));
    EXPECT_EQ(size(), (CPoint{600, 375}));
}

TEST_F(UserInterfaceTest, BuildsEveryViewInPlaceAndInOrder) {
    open();
    // Defaults: pass Low, slope 6dB, so the slot is inactive.
    const std::vector<CRect> expected{
        {75, 99, 108, 133},   {134, 99, 167, 133},  {144, 259, 177, 293}, {198, 259, 231, 293},
        {395, 259, 428, 293}, {448, 259, 481, 293}, {501, 259, 534, 293}, {529, 69, 578, 117},
        {524, 153, 584, 167}, {260, 93, 275, 141},  {287, 93, 302, 141},  {315, 93, 330, 141},
        {342, 93, 357, 141},  {390, 93, 405, 141},  {417, 93, 432, 141},  {445, 93, 460, 141},
        {472, 93, 487, 141},  {171, 51, 187, 61},   {479, 72, 492, 85},   {228, 219, 241, 232},
        {531, 219, 544, 232}, {106, 71, 181, 86},   {50, 265, 125, 280},  {50, 310, 125, 325},
        {300, 265, 375, 280}, {300, 310, 375, 325}, {198, 259, 231, 293}, {206, 311, 223, 320},
        {580, 0, 600, 20}};
    // The count comes first and ends the test if it is wrong, because the loop uses the frame's
    // indices to read the expected list. The order matters as much as the places, since it decides
    // which view lies over which.
    ASSERT_EQ(frame().getNbViews(), static_cast<int>(expected.size()));
    for (int i = 0; i < frame().getNbViews(); ++i) {
        EXPECT_EQ(frame().getView(i)->getViewSize(), expected[static_cast<std::size_t>(i)])
            << "view " << i;
    }
    // The views that depend on the filter settings stand near the end. The cover has the same
    // rectangle as view 3, (198, 259, 231, 293), so being later it hides that knob exactly. The
    // about control is last, in front of the rest.
    EXPECT_EQ(frame().getView(26), ui().getKnobCover());
    EXPECT_EQ(frame().getView(27), ui().getResLabelGreyed());
    EXPECT_EQ(frame().getView(28), ui().getControl(UserInterface::kAboutTag));
    // The width and resonance captions exist although neither is attached in this presentation:
    // they can be asked for their places while the frame's 29 views do not include them. The
    // resonance caption shares its place with the greyed one, so either can stand in for the
    // other.
    EXPECT_EQ(ui().getWidthLabel()->getViewSize(), CRect(198, 309, 230, 320));
    EXPECT_EQ(ui().getResLabel()->getViewSize(), CRect(206, 311, 223, 320));
    auto* about = static_cast<gui::CSplashScreen*>(ui().getControl(UserInterface::kAboutTag));
    // The picture is 400 by 250 and stands in the middle of the window: (600 - 400) / 2 is 100,
    // and (375 - 250) / 2 is 62.5, taken down to 62.
    EXPECT_EQ(about->getDisplayRect(), CRect(100, 62, 500, 312));
}

TEST_F(UserInterfaceTest, OpensWithTheCurrentValues) {
    // These are set before the window exists, so the controls must fetch them when they are built;
    // no change message reaches them. The values differ from the defaults, so a control left at
    // its default would show.
    host.setParameter(kOscSustain, 0.25f);
    host.setParameter(kFilterEgOn, 1.0f);
    host.setParameter(kDelayTime, 3.0f / 7.0f);
    host.setParameter(kDelayFbMode, 1.0f);
    host.setParameter(kOsc1Waveform, 0.75f);
    open();
    struct Case {
        int tag;
        float value;
    };
    // Menus show entry indices; lights 0 or 1.
    const std::array<Case, 25> cases{{
        {6, 0.0f},  {7, 0.0f},  {8, 0.25f}, {9, 0.0f},  {11, 0.0f}, {12, 0.0f}, {13, 1.0f},
        {14, 0.0f}, {10, 1.0f}, {15, 1.0f}, {21, 0.0f}, {18, 1.0f}, {24, 0.5f}, {25, 0.0f},
        {26, 0.5f}, {27, 1.0f}, {31, 0.5f}, {32, 1.0f}, {33, 0.0f}, {29, 0.0f}, {30, 3.0f},
        {16, 0.0f}, {17, 0.0f}, {22, 3.0f}, {23, 2.0f},
    }};
    for (const Case& c : cases) {
        // The comparison is exact on purpose: a knob shows the parameter's value unaltered, while
        // a menu shows a whole entry number. Delay time 3/7 is entry 3 of eight, and waveform 0.75
        // is entry 3 of five.
        EXPECT_EQ(value(c.tag), c.value) << "tag " << c.tag;
    }
    EXPECT_EQ(menu(22).getEntry(menu(22).getCurrent()), "1/4");
    // refreshOscillatorControls leaves the amp of oscillator 1 in the read-out.
    EXPECT_EQ(readout(), "0.00 dB");
    EXPECT_TRUE(host.editCalls().empty());
}

TEST_F(UserInterfaceTest, MenusHoldTheEntryLists) {
    open();
    struct Case {
        int tag;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases{
        {30, {"Sine", "Square", "Triangle", "Saw", "Noise"}},
        {16, {"Low", "High", "Band", "Notch"}},
        {17, {"6dB", "12dB", "24dB"}},
        {22, {"1/16", "1/8", "3/16", "1/4", "1/2", "1", "2", "4"}},
        {23, {"None", "Cross", "Ping-Pong"}},
    };
    for (const Case& c : cases) {
        // A wrong count stops the test here, before the loop could read past the end of the
        // expected entries.
        ASSERT_EQ(menu(c.tag).getNbEntries(), static_cast<int>(c.entries.size())) << c.tag;
        for (int i = 0; i < menu(c.tag).getNbEntries(); ++i) {
            EXPECT_EQ(menu(c.tag).getEntry(i), c.entries[static_cast<std::size_t>(i)]);
        }
    }
    // Under Notch the slope menu keeps its three entries.
    host.setParameter(kFilterPassType, kNotch);
    EXPECT_EQ(menu(17).getEntry(2), "24dB");
}

// Each menu chosen by mouse sends k / (n − 1) for its entry, and the field then
// shows that entry.
TEST_F(UserInterfaceTest, ChoosingAMenuEntrySendsItsNormalisedValue) {
    open();
    struct Case {
        int tag;
        int entry;
        std::int32_t index;
        float value;
    };
    // With n entries the last one is always 1: entry 2 of the eight delay times sends 2/7, entry 2
    // of the three feedback modes sends 1. The cases share one window, so the last row takes the
    // pass type back from the Notch chosen in the second.
    const std::array<Case, 6> cases{{
        {30, 3, kOsc1Waveform, 0.75f},
        {16, 3, kFilterPassType, 1.0f},
        {17, 1, kFilterSlopeType, 0.5f},
        {22, 2, kDelayTime, 2.0f / 7.0f},
        {23, 2, kDelayFbMode, 1.0f},
        {16, 0, kFilterPassType, 0.0f},
    }};
    for (const Case& c : cases) {
        host.clearCalls();
        choose(c.tag, c.entry);
        // The whole list is compared, so a choice must send these three messages in this order and
        // nothing besides. A second automate, or one outside the begin and end, would fail.
        EXPECT_EQ(host.editCalls(),
                  (std::vector<HostCall>{begin(c.index), automate(c.index, c.value), end(c.index)}))
            << "tag " << c.tag;
        EXPECT_EQ(menu(c.tag).getCurrent(), c.entry);
        EXPECT_EQ(host.getParameter(c.index), c.value);
    }
}

TEST_F(UserInterfaceTest, AMenuOpensOnItsCurrentEntry) {
    struct Case {
        int tag;
        float parameter;
        int entry;
    };
    const std::array<Case, 4> cases{{
        {22, 3.0f / 7.0f, 3},
        {22, 1.0f, 7},
        {16, 1.0f, 3},
        {23, 0.5f, 1},
    }};
    open();
    for (const Case& c : cases) {
        // The tag serves as the parameter index too, since these three menus carry the number of
        // the parameter they set.
        host.setParameter(c.tag, c.parameter);
        host.click(centreOf(control(c.tag).getViewSize()));
        // The checked cast makes sure that the modal view really is a menu's list, not another
        // view such as the about picture.
        auto* popup = dynamic_cast<gui::COptionMenuPopup*>(frame().getModalView());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getHighlightedRow(), c.entry) << "tag " << c.tag;
        // A click outside the list closes it without a change.
        host.click({5, 5});
        EXPECT_EQ(frame().getModalView(), nullptr);
        EXPECT_EQ(menu(c.tag).getCurrent(), c.entry);
    }
}

TEST_F(UserInterfaceTest, TheHostsMenuValuesSelectTruncatedEntries) {
    open();
    choose(22, 2);
    EXPECT_EQ(host.getParameter(kDelayTime), 2.0f / 7.0f);
    // 0.99 × 7 is 6.93, cut down to entry 6, which is "2". Rounding would have chosen entry 7,
    // "4".
    host.setParameter(kDelayTime, 0.99f);
    EXPECT_EQ(menu(22).getEntry(menu(22).getCurrent()), "2");
    // Beyond the list the last entry, as the plug-in chooses.
    ui().setParameter(kDelayTime, 1.7f);
    EXPECT_EQ(menu(22).getCurrent(), 7);
}

TEST_F(UserInterfaceTest, LightsAreLitFromHalfOn) {
    open();
    struct Case {
        float value;
        float shown;
    };
    // The values lie alternately below and at or above the half, so from the second case on the
    // light has to change each time; one that stuck would be noticed. 0.5 itself counts as on.
    const std::array<Case, 4> cases{{{0.49f, 0.0f}, {0.5f, 1.0f}, {0.4999f, 0.0f}, {1.0f, 1.0f}}};
    for (const int tag : {kFilterEgOn, kFilterOn, kDelayOn}) {
        for (const Case& c : cases) {
            host.setParameter(tag, c.value);
            EXPECT_EQ(value(tag), c.shown) << "tag " << tag << " at " << c.value;
        }
    }
}

TEST_F(UserInterfaceTest, ClickingALightSwitchesItsParameter) {
    open();
    // One click goes from off straight to 1, wrapped in its own begin and end, so the host sees a
    // complete gesture just as it does for a drag.
    host.click(centreOf(control(kDelayOn).getViewSize()));
    EXPECT_EQ(host.getParameter(kDelayOn), 1.0f);
    EXPECT_EQ(host.editCalls(),
              (std::vector<HostCall>{begin(kDelayOn), automate(kDelayOn, 1.0f), end(kDelayOn)}));
    EXPECT_EQ(value(kDelayOn), 1.0f);
}

TEST_F(UserInterfaceTest, TheReadoutShowsTheDisplayTextAndUnit) {
    open();
    struct Case {
        std::int32_t index;
        float value;
        const char* text;
    };
    // The read-out is the parameter's display text, a space and its unit. An amplitude is shown as
    // 20 × log10 of the value: 0.5 gives -6.02 dB, 1 gives 0.00 dB, and 0, which has no logarithm,
    // is written as -oo.
    const std::array<Case, 14> cases{{
        {kOsc1Amp, 0.5f, "-6.02 dB"},
        {kOsc2Amp, 0.0f, "-oo dB"},
        {kOsc1Pan, 0.5f, "50:50 %"},
        {kOscAttack, 0.5f, "99 ms"},
        {kOscSustain, 0.5f, "50.00 %"},
        {kFilterCutoff, 1.0f, "22000 Hz"},
        {kFilterCutoff, 0.0f, "20 Hz"},
        {kDelayFeedback, 0.25f, "25.00 %"},
        {kDelayMix, 0.5f, "100:100 %"},
        // Damping off: the label is empty and the space stays.
        {kDelayFbDamp, 0.0f, "off "},
        {kDelayFbDamp, 1.0f, "100 Hz"},
        {kMainAmp, 1.0f, "0.00 dB"},
        {kOscRelease, 0.0f, "0 ms"},
        {kFilterSustain, 1.0f, "100.00 %"},
    }};
    for (const Case& c : cases) {
        host.setParameter(c.index, c.value);
        EXPECT_EQ(readout(), c.text) << "index " << c.index;
    }
}

TEST_F(UserInterfaceTest, TheSlotsParametersShowInTheReadoutOnlyWhileInUse) {
    // The pass type is Low by default, and at 6dB that would leave the slot inactive. The steeper
    // slope puts resonance in use before the window opens.
    host.setParameter(kFilterSlopeType, k12dB);
    open();
    host.setParameter(kFilterResonance, 0.8f);
    EXPECT_EQ(readout(), "80.00 %");
    EXPECT_EQ(value(UserInterface::kResWidthTag), 0.8f);
    host.setParameter(kFilterPassType, kBand);
    host.setParameter(kFilterCentreWidth, 0.5f);
    EXPECT_EQ(readout(), "147 Hz");
    // Resonance while Band: neither the knob nor the read-out moves.
    host.setParameter(kFilterResonance, 0.3f);
    EXPECT_EQ(readout(), "147 Hz");
    EXPECT_EQ(value(UserInterface::kResWidthTag), 0.5f);
    // The same parameter at the same 0.5 reads differently by pass type: a width in Hz under Band,
    // a figure marked R under Notch. The text must be made from the filter's current type, not
    // from the index alone.
    host.setParameter(kFilterPassType, kNotch);
    host.setParameter(kFilterCentreWidth, 0.5f);
    EXPECT_EQ(readout(), "0.9700 R");
    // Lists and switches leave the read-out alone.
    for (const std::int32_t index : {kOsc1Waveform, kFilterEgOn, kFilterPassType, kFilterSlopeType,
                                     kDelayOn, kDelayTime, kDelayFbMode}) {
        host.setParameter(index, 0.5f);
        EXPECT_EQ(readout(), "0.9700 R") << "index " << index;
    }
}

TEST_F(UserInterfaceTest, IndicesOutsideTheTableChangeNothing) {
    open();
    host.setParameter(kMainAmp, 0.5f);
    // Idling before the picture is taken lets pending redraws finish, so that a difference found
    // later can come only from the calls in the loop.
    host.idle();
    const std::vector<float> before = snapshot();
    const std::string text = readout();
    const gui::CPixelBuffer picture = host.picture();
    // The list takes the first index past the table, tags of controls that are no parameters, and
    // negative numbers down to the smallest int. That one is written as a subtraction because
    // 2147483648 does not fit an int before the minus is applied. Each index goes in both through
    // the plug-in and directly to the editor.
    for (const int index :
         {int{kNumParams}, UserInterface::kOscSwitchTag, UserInterface::kResWidthTag,
          UserInterface::kAboutTag, -1, -int{kNumParams}, -2147483647 - 1}) {
        host.setParameter(index, 0.7f);
        ui().setParameter(index, 0.3f);
    }
    host.idle();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readout(), text);
    EXPECT_EQ(host.picture(), picture);
}

// valueChanged for no control, the tag past the parameters and the about screen
// does nothing.
TEST_F(UserInterfaceTest, ValueChangedIgnoresControlsWithoutAParameter) {
    open();
    const std::vector<float> before = snapshot();
    ui().getPanel().valueChanged(nullptr, nullptr);
    // This knob is never added to the frame, so it can bear whatever tag the test needs without
    // disturbing the window's own controls. It is passed to valueChanged by hand, first with the
    // tag just past the parameters and then as the about control.
    gui::CAnimKnob stray(CRect(0, 0, 10, 10), &ui().getPanel(), kNumParams, 1, 10, nullptr);
    stray.setValue(1.0f);
    ui().getPanel().valueChanged(nullptr, &stray);
    stray.setTag(UserInterface::kAboutTag);
    ui().getPanel().valueChanged(nullptr, &stray);
    EXPECT_TRUE(host.editCalls().empty());
    EXPECT_EQ(snapshot(), before);
}

class OscillatorSwitchTest : public UserInterfaceTest {
protected:
    void SetUp() override {
        // Oscillator 2 differs from oscillator 1 in every shown value.
        host.setParameter(kOsc2Waveform, 0.5f);
        host.setParameter(kOsc2Pan, 0.25f);
        host.setParameter(kOsc2Amp, 0.5f);
        open();
    }
    // The switch is found by its tag and clicked like any other control, so the window must be
    // open.
    void flipSwitch() { host.click(centreOf(control(UserInterface::kOscSwitchTag).getViewSize())); }
};

TEST_F(OscillatorSwitchTest, FlippingShowsTheOtherOscillatorAndTellsTheHostNothing) {
    // Waveform 0.5 is entry 2 of five (0.5 × 4), and the read-out ends on the amp of the
    // oscillator now shown, 0.5 or -6.02 dB. The switch chooses what the shared controls show and
    // is no parameter, so no message may reach the host.
    flipSwitch();
    EXPECT_FALSE(ui().isOscillator1Shown());
    EXPECT_EQ(value(UserInterface::kOscSwitchTag), 1.0f);
    EXPECT_EQ(menu(UserInterface::kOscWaveformTag).getCurrent(), 2);
    EXPECT_EQ(value(UserInterface::kOscPanTag), 0.25f);
    EXPECT_EQ(value(UserInterface::kOscAmpTag), 0.5f);
    EXPECT_EQ(readout(), "-6.02 dB");
    EXPECT_TRUE(host.editCalls().empty());

    flipSwitch();
    EXPECT_TRUE(ui().isOscillator1Shown());
    EXPECT_EQ(menu(UserInterface::kOscWaveformTag).getCurrent(), 0);
    EXPECT_EQ(value(UserInterface::kOscPanTag), 0.5f);
    EXPECT_EQ(readout(), "0.00 dB");
    EXPECT_TRUE(host.editCalls().empty());
}

TEST_F(OscillatorSwitchTest, TheHiddenOscillatorsChangesMoveNoControl) {
    flipSwitch();
    // Taken after the flip, so these are the values of oscillator 2, and a change to oscillator 1
    // that leaked into the shared controls would alter them.
    const std::vector<float> before = snapshot();
    const std::string text = readout();
    // Waveform of oscillator 1: nothing at all, not even the read-out.
    host.setParameter(kOsc1Waveform, 1.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readout(), text);
    // Pan and amp of oscillator 1: the read-out shows them all the same.
    host.setParameter(kOsc1Pan, 0.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readout(), "100:0 %");
    host.setParameter(kOsc1Amp, 0.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(readout(), "-oo dB");
    // The shown oscillator's changes move its controls.
    host.setParameter(kOsc2Waveform, 0.25f);
    EXPECT_EQ(menu(UserInterface::kOscWaveformTag).getCurrent(), 1);
}

TEST_F(OscillatorSwitchTest, TheSharedControlsSetTheShownOscillator) {
    struct Case {
        bool oscillator1;
        int tag;
        std::int32_t index;
    };
    const std::array<Case, 4> cases{{
        {true, UserInterface::kOscPanTag, kOsc1Pan},
        {true, UserInterface::kOscAmpTag, kOsc1Amp},
        {false, UserInterface::kOscPanTag, kOsc2Pan},
        {false, UserInterface::kOscAmpTag, kOsc2Amp},
    }};
    for (const Case& c : cases) {
        // The switch only toggles, so it is clicked just when the wrong oscillator is shown. With
        // the rows grouped by oscillator that happens once.
        if (ui().isOscillator1Shown() != c.oscillator1) {
            flipSwitch();
        }
        host.clearCalls();
        const float before = host.getParameter(c.index);
        const CPoint from = centreOf(control(c.tag).getViewSize());
        // 20 pixels down: a tenth of a turn less.
        host.drag(from, {from.x, from.y + 20});
        const float after = host.getParameter(c.index);
        // Oscillator 1's pan goes from 0.5 to 0.4 and its amp from 1 to 0.9. The value before is
        // read from the plug-in ahead of the drag, because the second case of each oscillator runs
        // in the window the first one used.
        EXPECT_FLOAT_EQ(after, before - 0.1f);
        EXPECT_EQ(value(c.tag), after);
        const std::vector<HostCall> calls = host.editCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), begin(c.index));
        EXPECT_EQ(calls.back(), end(c.index));
        // How many automate messages a drag sends depends on its mouse moves, so the list is not
        // compared whole: the first and last are fixed, and whatever lies between must be
        // automation of this same index.
        for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].opcode, vst::audioMasterAutomate);
            EXPECT_EQ(calls[i].index, c.index);
        }
        // The expected text is asked of the plug-in itself, so the read-out is held to what the
        // host would display. The zeroed buffer keeps the text terminated.
        std::array<char, 32> label{};
        host.dispatch(vst::effGetParamDisplay, c.index, 0, label.data());
        EXPECT_EQ(readout(), std::string(label.data()) +
                                 (c.index == kOsc1Pan || c.index == kOsc2Pan ? " %" : " dB"));
    }
    // The waveform menu too.
    host.clearCalls();
    // Oscillator 2 is still shown after the loop, so entry 4 of five, sent as 1, must go to it and
    // leave oscillator 1's waveform at 0.
    choose(UserInterface::kOscWaveformTag, 4);
    EXPECT_EQ(host.editCalls(),
              (std::vector<HostCall>{begin(kOsc2Waveform), automate(kOsc2Waveform, 1.0f),
                                     end(kOsc2Waveform)}));
    EXPECT_EQ(host.getParameter(kOsc1Waveform), 0.0f);
}

TEST_F(OscillatorSwitchTest, AReopenedWindowShowsTheOscillatorLastChosen) {
    flipSwitch();
    host.closeEditor();
    // The choice is kept by the editor rather than by the window, so it can be asked for while no
    // frame exists and the next window starts from it.
    EXPECT_FALSE(ui().isOscillator1Shown());
    open();
    EXPECT_EQ(value(UserInterface::kOscSwitchTag), 1.0f);
    EXPECT_EQ(menu(UserInterface::kOscWaveformTag).getCurrent(), 2);
    EXPECT_EQ(value(UserInterface::kOscPanTag), 0.25f);
    EXPECT_EQ(value(UserInterface::kOscAmpTag), 0.5f);
    EXPECT_EQ(readout(), "-6.02 dB");
}

// The presentations of the resonance / width slot.
enum class Look { width, resonance, inactive };

struct Presentation {
    Look look;
    float knob;
};

class SlotTest : public UserInterfaceTest {
protected:
    // Three different values, none of them 0, so that a knob showing the wrong one of the three,
    // or the 0 of the inactive slot, is told apart.
    static constexpr float kResonance = 0.3f;
    static constexpr float kWidth = 0.6f;
    static constexpr float kPoleRadius = 0.25f;

    // The filter with stored values for all three of the knob's readings.
    void prepare(float pass, float slope) {
        // The order matters. The centre width is kept separately for Band and for Notch and is
        // stored for the type in force, so each type is selected before its value is set.
        // Resonance is taken only while it is in use, hence Low at 12dB before it. The pass type
        // and slope the test wants come last, when all three values are in place.
        host.setParameter(kFilterPassType, kBand);
        host.setParameter(kFilterCentreWidth, kWidth);
        host.setParameter(kFilterPassType, kNotch);
        host.setParameter(kFilterCentreWidth, kPoleRadius);
        host.setParameter(kFilterPassType, kLow);
        host.setParameter(kFilterSlopeType, k12dB);
        host.setParameter(kFilterResonance, kResonance);
        host.setParameter(kFilterPassType, pass);
        host.setParameter(kFilterSlopeType, slope);
    }
    void expectShows(const Presentation& expected, const std::string& what) {
        const bool width = expected.look == Look::width;
        const bool resonance = expected.look == Look::resonance;
        const bool inactive = expected.look == Look::inactive;
        // The editor's own answer and the views really attached are checked apart, since one could
        // change without the other. Exactly one of the three captions may be in the frame, and the
        // cover goes with the greyed one.
        EXPECT_EQ(ui().isWidthShown(), width) << what;
        EXPECT_EQ(ui().isResonanceShown(), resonance) << what;
        EXPECT_EQ(attached(ui().getWidthLabel()), width) << what;
        EXPECT_EQ(attached(ui().getResLabel()), resonance) << what;
        EXPECT_EQ(attached(ui().getKnobCover()), inactive) << what;
        EXPECT_EQ(attached(ui().getResLabelGreyed()), inactive) << what;
        EXPECT_EQ(value(UserInterface::kResWidthTag), expected.knob) << what;
        // The order is looked at only here, because in the other presentations the cover and the
        // greyed caption are detached and have no place in the frame.
        if (inactive) {
            // The cover lies over the knob, the greyed caption over the cover.
            EXPECT_GT(stackIndex(ui().getKnobCover()),
                      stackIndex(ui().getControl(UserInterface::kResWidthTag)))
                << what;
            EXPECT_GT(stackIndex(ui().getResLabelGreyed()), stackIndex(ui().getKnobCover()))
                << what;
        }
    }
};

TEST_F(SlotTest, OpensInThePresentationOfTheFilterSettings) {
    struct Case {
        float pass;
        float slope;
        Presentation shown;
    };
    const std::array<Case, 6> cases{{
        {kBand, k6dB, {Look::width, kWidth}},
        {kNotch, k24dB, {Look::width, kPoleRadius}},
        {kLow, k12dB, {Look::resonance, kResonance}},
        {kHigh, k24dB, {Look::resonance, kResonance}},
        {kHigh, k6dB, {Look::inactive, 0.0f}},
        {kLow, k6dB, {Look::inactive, 0.0f}},
    }};
    for (const Case& c : cases) {
        // The filter is set while the window is closed, so the presentation must come from the
        // settings found at opening, not from following changes. Closing at the end of the round
        // keeps that true for the next case.
        prepare(c.pass, c.slope);
        open();
        expectShows(c.shown,
                    "pass " + std::to_string(c.pass) + " slope " + std::to_string(c.slope));
        host.closeEditor();
    }
}

// The pass menu moves between width and the others, the slope menu between
// resonance and inactive; both chosen by mouse.
TEST_F(SlotTest, FollowsThePassAndSlopeMenus) {
    struct Case {
        const char* what;
        float pass;
        float slope;
        int menuTag;
        int entry;
        Presentation after;
    };
    // Entries follow the menus, so pass entry 2 is Band and slope entry 0 is 6dB. Cases that keep
    // their presentation matter too: from Band to Notch the slot goes on showing width, yet the
    // knob must move from 0.6 to 0.25, the value stored for Notch.
    const std::array<Case, 11> cases{{
        {"resonance to width", kLow, k12dB, kFilterPassType, 2, {Look::width, kWidth}},
        {"inactive to width", kLow, k6dB, kFilterPassType, 2, {Look::width, kWidth}},
        {"width to resonance", kBand, k12dB, kFilterPassType, 0, {Look::resonance, kResonance}},
        {"width to inactive", kBand, k6dB, kFilterPassType, 1, {Look::inactive, 0.0f}},
        {"width to width", kBand, k24dB, kFilterPassType, 3, {Look::width, kPoleRadius}},
        {"resonance to resonance", kLow, k24dB, kFilterPassType, 1, {Look::resonance, kResonance}},
        {"inactive to inactive", kHigh, k6dB, kFilterPassType, 0, {Look::inactive, 0.0f}},
        {"resonance to inactive", kLow, k24dB, kFilterSlopeType, 0, {Look::inactive, 0.0f}},
        {"inactive to resonance", kLow, k6dB, kFilterSlopeType, 1, {Look::resonance, kResonance}},
        {"resonance to resonance by slope",
         kHigh,
         k12dB,
         kFilterSlopeType,
         2,
         {Look::resonance, kResonance}},
        {"width by slope", kNotch, k6dB, kFilterSlopeType, 2, {Look::width, kPoleRadius}},
    }};
    for (const Case& c : cases) {
        prepare(c.pass, c.slope);
        open();
        choose(c.menuTag, c.entry);
        expectShows(c.after, c.what);
        // What a fresh window shows for the same settings.
        host.closeEditor();
        open();
        expectShows(c.after, std::string(c.what) + ", reopened");
        host.closeEditor();
    }
}

TEST_F(SlotTest, TheKnobSetsTheParameterOfItsPresentation) {
    struct Case {
        float pass;
        float slope;
        std::int32_t index;
    };
    const std::array<Case, 3> cases{{
        {kBand, k6dB, kFilterCentreWidth},
        {kNotch, k6dB, kFilterCentreWidth},
        {kLow, k24dB, kFilterResonance},
    }};
    for (const Case& c : cases) {
        prepare(c.pass, c.slope);
        open();
        const CPoint from = centreOf(control(UserInterface::kResWidthTag).getViewSize());
        host.drag(from, {from.x, from.y - 40});
        // The value expected is the one the knob ended on, so the test does not depend on how far
        // a drag turns it. The last automate before the end must carry that same value, or the
        // host would be left with an older one.
        const float expected = value(UserInterface::kResWidthTag);
        EXPECT_FLOAT_EQ(host.getParameter(c.index), expected);
        const std::vector<HostCall> calls = host.editCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), begin(c.index));
        EXPECT_EQ(calls[calls.size() - 2], automate(c.index, expected));
        EXPECT_EQ(calls.back(), end(c.index));
        host.closeEditor();
    }
}

TEST_F(SlotTest, TheCoveredKnobCannotBeTurned) {
    prepare(kHigh, k6dB);
    open();
    const CPoint from = centreOf(control(UserInterface::kResWidthTag).getViewSize());
    // The drag and the click start in the middle of the knob, where the cover lies over it and
    // takes the mouse.
    host.drag(from, {from.x, from.y - 40});
    host.click(from);
    EXPECT_EQ(value(UserInterface::kResWidthTag), 0.0f);
    EXPECT_TRUE(host.editCalls().empty());
    // Even a change reaching it some other way goes back to 0 and is sent
    // nowhere.
    control(UserInterface::kResWidthTag).setValue(0.7f);
    ui().getPanel().valueChanged(nullptr, &control(UserInterface::kResWidthTag));
    EXPECT_EQ(value(UserInterface::kResWidthTag), 0.0f);
    EXPECT_TRUE(host.editCalls().empty());
    // prepare() stored 0.3, but the parameter reads 0 while resonance is not in use. The stored
    // value is not lost: FollowsThePassAndSlopeMenus gets it back by choosing a steeper slope.
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.0f);
}

TEST_F(SlotTest, HostChangesForAParameterNotInUseChangeNothing) {
    prepare(kBand, k12dB);
    open();
    // Puts a text in the read-out that neither resonance nor width would write, so that an
    // overwrite by either of them shows.
    host.setParameter(kFilterCutoff, 0.5f);
    const std::string text = readout();
    host.setParameter(kFilterResonance, 0.9f);
    EXPECT_EQ(value(UserInterface::kResWidthTag), kWidth);
    EXPECT_EQ(readout(), text);
    // Low at 12dB brings resonance into use, and the knob then shows 0.3, not 0.9: the change sent
    // under Band was dropped, not kept for later. The width sent next meets the same rule from the
    // other side.
    host.setParameter(kFilterPassType, kLow);
    host.setParameter(kFilterCentreWidth, 0.1f);
    EXPECT_EQ(value(UserInterface::kResWidthTag), kResonance);
    EXPECT_EQ(readout(), text);
}

TEST_F(UserInterfaceTest, AClosedWindowIgnoresChangesAndReopensOnTheCurrentValues) {
    open();
    host.closeEditor();
    EXPECT_EQ(ui().getFrame(), nullptr);
    EXPECT_EQ(ui().getControl(kFilterCutoff), nullptr);
    host.setParameter(kFilterCutoff, 0.25f);
    host.setParameter(kFilterPassType, kBand);
    host.setParameter(kFilterCentreWidth, 0.5f);
    host.setParameter(kDelayOn, 1.0f);
    // This one goes to the editor alone, not to the plug-in. With no window there is nothing to
    // show it on, and the reopened window reads 0 from the instrument, so the attack stays at 0
    // below.
    ui().setParameter(kOscAttack, 0.5f);
    host.idle();
    // Closing a window that is already closed must do nothing.
    host.closeEditor();
    EXPECT_EQ(ui().getFrame(), nullptr);
    open();
    EXPECT_EQ(value(kFilterCutoff), 0.25f);
    EXPECT_EQ(value(kDelayOn), 1.0f);
    EXPECT_EQ(value(UserInterface::kResWidthTag), 0.5f);
    EXPECT_TRUE(ui().isWidthShown());
    EXPECT_EQ(value(kOscAttack), 0.0f);
    EXPECT_EQ(readout(), "0.00 dB");
}

TEST_F(UserInterfaceTest, OpeningAndClosingOftenLeavesNothingBehind) {
    gui::CBitmap* shared = nullptr;
    for (int round = 0; round < 5; ++round) {
        open();
        if (round % 2 == 1) {
            // A knob in the middle of a drag when the window closes.
            const CPoint at = centreOf(control(kFilterCutoff).getViewSize());
            // The button goes down and is never released, so in rounds 1 and 3 the window closes
            // with the cutoff's begin message still unanswered by an end.
            frame().onMouseDown(at, gui::kLButton);
        }
        // Cleared after the press, which drops the begin message. What closing sends is then all
        // that is left to compare.
        host.clearCalls();
        shared = ui().getControl(kDelayMix)->getBackground();
        // The knob strip is held by the seven small knobs alone.
        EXPECT_EQ(shared->getNbReference(), 7);
        host.closeEditor();
        if (round % 2 == 1) {
            // The open gesture is closed for the host.
            EXPECT_EQ(host.editCalls(), (std::vector<HostCall>{end(kFilterCutoff)}));
        }
    }
    // A second open without a close replaces the window.
    open();
    // The count must be the 29 views of a single window; views of the first one carried over would
    // raise it.
    open();
    EXPECT_EQ(frame().getNbViews(), 29);
}

TEST_F(UserInterfaceTest, TheAboutScreenShowsAndHidesWithoutChangingAParameter) {
    open();
    // Parameters are read from the plug-in rather than from the controls, so a change that no
    // control shows would be found as well.
    std::array<float, kNumParams> before{};
    for (int i = 0; i < kNumParams; ++i) {
        before[static_cast<std::size_t>(i)] = host.getParameter(i);
    }
    host.click({590, 10});
    gui::CView* image = frame().getModalView();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getViewSize(), CRect(100, 62, 500, 312));
    // The image takes every click while it shows: the cutoff knob beneath
    // is not reached.
    host.click({160, 276});
    // The click at (160, 276) is the middle of the cutoff knob and also lies inside the picture,
    // which spans (100, 62) to (500, 312). It closes the picture and goes no further, so the
    // cutoff keeps its 1.
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_EQ(value(kFilterCutoff), 1.0f);
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(host.getParameter(i), before[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(host.editCalls().empty());
}

TEST_F(UserInterfaceTest, KnobAndSliderGesturesAreBracketedForTheHost) {
    open();
    struct Case {
        int tag;
        CPoint from;
        CPoint to;
    };
    // The tag doubles as the parameter index for these three. Cutoff is pulled down 40 pixels,
    // which at a tenth for 20 pixels takes it from 1 to 0.8; the main amp goes down 100 and ends
    // at 0.5. It is dragged last, so the read-out ends on its -6.02 dB.
    const std::array<Case, 3> cases{{
        {kFilterCutoff, {160, 276}, {160, 316}},
        {kOscSustain, {322, 95}, {322, 114}},
        {kMainAmp, {553, 93}, {553, 193}},
    }};
    for (const Case& c : cases) {
        host.clearCalls();
        host.drag(c.from, c.to);
        const std::vector<HostCall> calls = host.editCalls();
        ASSERT_GE(calls.size(), 3u) << c.tag;
        EXPECT_EQ(calls.front(), begin(c.tag));
        EXPECT_EQ(calls.back(), end(c.tag));
        EXPECT_EQ(calls[calls.size() - 2], automate(c.tag, value(c.tag)));
        EXPECT_EQ(host.getParameter(c.tag), value(c.tag));
    }
    EXPECT_FLOAT_EQ(value(kFilterCutoff), 0.8f);
    EXPECT_FLOAT_EQ(value(kOscSustain), 0.5f);
    EXPECT_EQ(value(kMainAmp), 0.5f);
    EXPECT_EQ(readout(), "-6.02 dB");
}

} // namespace
} // namespace quor::test
