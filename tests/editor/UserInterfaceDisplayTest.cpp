// The VST 2 editor on a display that says its scale (Windows: the DPI of the
// host's window), played here by the test, as no X11 window says one: which
// scale wins at open, the rebuild when the window moves to another monitor,
// and the size the host hears of each time.

#include "editor/UserInterface.h"

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/DesktopScale.h"
#include "gui/UiScale.h"
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quor::test {
namespace {

using gui::CRect;

// The window sizes the effect asked its host for.
std::vector<std::pair<std::intptr_t, std::intptr_t>> sizesAsked;

std::intptr_t recordingHost(vst::AEffect*, std::int32_t opcode, std::int32_t index,
                            std::intptr_t value, void*, float) {
    if (opcode == vst::audioMasterSizeWindow) {
        sizesAsked.emplace_back(index, value);
        return 1;
    }
    return 0;
}

class Effect : public AudioEffectX {
public:
    Effect() : AudioEffectX(recordingHost, 0, 1) {}
};

// The editor with the display the test sets, for the parent at open and for
// the open window after.
class OnADisplay : public UserInterface {
public:
    using UserInterface::UserInterface;

    double parentDisplayScale(void*) const override { return factor; }
    double windowDisplayScale() const override { return getFrame() != nullptr ? factor : 0.0; }

    double factor = 0.0;
};

// Saves and restores the variables the scale reads. No X display, so that
// the desktop's scale is 1× wherever the test runs.
class EnvironmentScope {
public:
    EnvironmentScope()
        : override(get(gui::DesktopScale::kOverrideVariable)), display(get("DISPLAY")) {
        ::unsetenv(gui::DesktopScale::kOverrideVariable);
        ::unsetenv("DISPLAY");
    }
    ~EnvironmentScope() {
        restore(gui::DesktopScale::kOverrideVariable, override);
        restore("DISPLAY", display);
    }

private:
    static std::optional<std::string> get(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> override;
    std::optional<std::string> display;
};

class UserInterfaceDisplayTest : public ::testing::Test {
protected:
    UserInterfaceDisplayTest() { sizesAsked.clear(); }

    CRect rect() {
        vst::ERect* answer = nullptr;
        EXPECT_TRUE(ui.getRect(&answer));
        return answer == nullptr ? CRect{}
                                 : CRect(answer->left, answer->top, answer->right, answer->bottom);
    }
    CRect frameBounds() const { return ui.getFrame()->getFrameBounds(); }

    EnvironmentScope environment;
    Instrument instrument;
    InstrumentModel model{instrument};
    Effect effect;
    OnADisplay ui{&effect, model};
};

TEST_F(UserInterfaceDisplayTest, OpensAtTheParentsDisplayAndAsksTheHostForThatSize) {
    ui.factor = 2.0;
    // Closed, no window to ask: the desktop's.
    EXPECT_EQ(rect(), CRect(0, 0, 600, 375));
    ASSERT_TRUE(ui.open(nullptr));
    EXPECT_EQ(frameBounds(), CRect(0, 0, 1200, 750));
    EXPECT_EQ(rect(), CRect(0, 0, 1200, 750));
    EXPECT_EQ(sizesAsked, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1200, 750}}));
    // Closed again: the size it will open at on the same display, so the
    // host makes room for it first and hears of nothing more.
    ui.close();
    EXPECT_EQ(rect(), CRect(0, 0, 1200, 750));
    ASSERT_TRUE(ui.open(nullptr));
    EXPECT_EQ(frameBounds(), CRect(0, 0, 1200, 750));
    EXPECT_EQ(sizesAsked.size(), 1u);
}

// Which scale the window opens at, and whether the host is asked for a size
// other than the one it was given.
TEST_F(UserInterfaceDisplayTest, TheOverrideStandsOverTheDisplayAndNothingSaidLeavesTheDesktop) {
    struct Case {
        const char* overrideText;
        double factor;
        CRect opened;
        bool asked;
    };
    const std::vector<Case> cases{
        {nullptr, 1.5, {0, 0, 900, 563}, true},
        {nullptr, 1.0, {0, 0, 600, 375}, false},
        {nullptr, 1.25, {0, 0, 600, 375}, false},
        {"1", 2.0, {0, 0, 600, 375}, false},
        {"2", 1.0, {0, 0, 1200, 750}, false},
        {"1.5", 0.0, {0, 0, 900, 563}, false},
        // As on X11: the platform says nothing.
        {nullptr, 0.0, {0, 0, 600, 375}, false},
        {"x", 0.0, {0, 0, 600, 375}, false},
    };
    for (const Case& c : cases) {
        Effect effect;
        InstrumentModel caseModel(instrument);
        OnADisplay fresh(&effect, caseModel);
        if (c.overrideText != nullptr) {
            ::setenv(gui::DesktopScale::kOverrideVariable, c.overrideText, 1);
        } else {
            ::unsetenv(gui::DesktopScale::kOverrideVariable);
        }
        fresh.factor = c.factor;
        sizesAsked.clear();
        vst::ERect* answer = nullptr;
        ASSERT_TRUE(fresh.getRect(&answer));
        ASSERT_TRUE(fresh.open(nullptr));
        const std::string what = std::string("override ") +
                                 (c.overrideText ? c.overrideText : "(unset)") + ", display " +
                                 std::to_string(c.factor);
        EXPECT_EQ(fresh.getFrame()->getFrameBounds(), c.opened) << what;
        EXPECT_EQ(CRect(answer->left, answer->top, answer->right, answer->bottom), c.opened)
            << what;
        EXPECT_EQ(sizesAsked.size(), c.asked ? 1u : 0u) << what;
        // Idling on the same display changes nothing.
        fresh.idle();
        EXPECT_EQ(fresh.getFrame()->getFrameBounds(), c.opened) << what;
        EXPECT_EQ(sizesAsked.size(), c.asked ? 1u : 0u) << what;
    }
}

// The window moved to a monitor of another scale: the next idle builds the
// panel again at that size, showing the same settings, and asks the host.
TEST_F(UserInterfaceDisplayTest, FollowsTheDisplayAtIdleWhileOpen) {
    ui.factor = 1.0;
    ASSERT_TRUE(ui.open(nullptr));
    const CRect place1x = ui.getControl(kDelayMix)->getViewSize();
    const gui::CFrame* before = ui.getFrame();
    // A change the open panel showed, which the new one must show too.
    ASSERT_TRUE(instrument.setParameter(kDelayMix, 0.25f));
    ui.setParameter(kDelayMix, 0.25f);
    ui.factor = 2.0;
    ui.idle();
    ASSERT_NE(ui.getFrame(), nullptr);
    EXPECT_NE(ui.getFrame(), before);
    EXPECT_EQ(frameBounds(), CRect(0, 0, 1200, 750));
    EXPECT_EQ(rect(), CRect(0, 0, 1200, 750));
    EXPECT_EQ(sizesAsked, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1200, 750}}));
    // Every control is the new frame's, at its place there.
    gui::CControl* mix = ui.getControl(kDelayMix);
    ASSERT_NE(mix, nullptr);
    EXPECT_TRUE(ui.getFrame()->isChild(mix));
    EXPECT_EQ(mix->getViewSize(), gui::scaledPlace(place1x, gui::UiScale::x2));
    EXPECT_FLOAT_EQ(mix->getValue(), 0.25f);

    ui.factor = 1.5;
    ui.idle();
    EXPECT_EQ(frameBounds(), CRect(0, 0, 900, 563));
    ASSERT_EQ(sizesAsked.size(), 2u);
    EXPECT_EQ(sizesAsked.back(), (std::pair<std::intptr_t, std::intptr_t>{900, 563}));
    ui.idle();
    EXPECT_EQ(sizesAsked.size(), 2u);
}

} // namespace
} // namespace quor::test
