// The editor in a real X11 window, as a Linux VST 3 host shows it: the test
// host asks the controller for its view, gives it a frame that offers the
// host's run loop, attaches it to a top-level window of its own
// ("X11EmbedWindowID") and runs the loop: the view's timer and its handler
// for the X connection, no thread of the view's own. The window shows the
// host's values from the start; a user's click on a light (xdotool, through
// the X server) reaches the host as beginEdit / performEdit / endEdit, at 1×
// and at a content scale factor of 2; a state the host restores shows; a new
// factor while attached resizes through the frame. What every format's
// editor window does (the scaled size, the offscreen picture, a click
// reaching the host, a host's change shown at the next tick) is
// tests/conformance/EditorWindowTest.cpp. Run under Xvfb (see
// CMakeLists.txt).

#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "gui/CRect.h"
#include "gui/UiScale.h"
#include "tests/hosts/OffscreenPanel.h"
#include "tests/hosts/X11TestWindow.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quor::vst3test {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 375;
// The delay's "on" light at 1×.
constexpr int kLightX = 537;
constexpr int kLightY = 225;

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

// The panel's picture drawn offscreen from a core with these settings, as
// quor-editor-png draws it (0xRRGGBB).
std::vector<std::uint32_t>
offscreenPicture(const std::vector<std::pair<ParameterIndex, float>>& settings) {
    hosttest::OffscreenPanel panel(gui::UiScale::x1, settings);
    panel.idle();
    return panel.pixels();
}

class Vst3EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.ok()) << host.error();
        ASSERT_TRUE(window.ok()) << "no X display: run under xvfb-run";
        view = Ref<IPlugView>(host.controller()->createView(kEditor));
        ASSERT_TRUE(view);
    }

    void TearDown() override {
        if (view && attached) {
            view->removed();
        }
        if (view) {
            view->setFrame(nullptr);
        }
        view.reset();
        // Every reference the view took to the host's frame and loop came back.
        EXPECT_EQ(host.frame.references(), 0);
        EXPECT_EQ(host.runLoop.references(), 0);
    }

    tresult attach() {
        view->setFrame(&host.frame);
        const tresult r = view->attached(window.handle(), kPlatformTypeX11EmbedWindowID);
        attached = r == kResultOk;
        return r;
    }

    // The host's loop until `done` holds or the time runs out.
    bool runUntil(const std::function<bool()>& done) {
        return hosttest::tickUntil([this] { host.runLoop.runFor(10); }, done);
    }

    // The window shows `expected` within a few ticks.
    bool shows(const std::vector<std::uint32_t>& expected) {
        return runUntil([&] { return window.screenshot() == expected; });
    }

    // A left click in the middle of a control's place at a scale.
    void clickControl(int tag, gui::UiScale scale) {
        const gui::CRect place = gui::scaledPlace(layout::placeOf(tag), scale);
        ASSERT_TRUE(window.click(place.left + place.width() / 2, place.top + place.height() / 2));
    }

    Vst3TestHost host;
    Ref<IPlugView> view;
    hosttest::X11TestWindow window{kWidth, kHeight};
    bool attached = false;
};

TEST_F(Vst3EditorWindow, X11EmbeddingAtAFixedSizeOnTheHostsRunLoop) {
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported("NSView"), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported(nullptr), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, kWidth);
    EXPECT_EQ(size.bottom - size.top, kHeight);
    EXPECT_NE(view->getSize(nullptr), kResultOk);
    EXPECT_NE(view->canResize(), kResultTrue);
    ViewRect larger{0, 0, 800, 500};
    EXPECT_NE(view->onSize(&larger), kResultOk);
    ViewRect constraint{0, 0, 800, 500};
    view->checkSizeConstraint(&constraint);
    EXPECT_EQ(constraint.right - constraint.left, kWidth);
    EXPECT_EQ(constraint.bottom - constraint.top, kHeight);
    EXPECT_EQ(host.controller()->createView("other"), nullptr);
    EXPECT_EQ(host.controller()->createView(nullptr), nullptr);

    // No parent, or a platform it does not embed in, is refused.
    view->setFrame(&host.frame);
    EXPECT_NE(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_NE(view->attached(window.handle(), kPlatformTypeHWND), kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 0u);

    ASSERT_EQ(attach(), kResultOk);
    EXPECT_GE(host.runLoop.timerCount(), 1u);
    host.runLoop.runFor(100);
    ASSERT_EQ(window.children().size(), 1u);
    EXPECT_TRUE(window.childIsViewable());

    // Removed, it lets go of the loop and of the window.
    ASSERT_EQ(view->removed(), kResultOk);
    attached = false;
    EXPECT_EQ(host.runLoop.timerCount(), 0u);
    EXPECT_EQ(host.runLoop.handlerCount(), 0u);
    EXPECT_TRUE(window.children().empty());
    // And it opens again.
    ASSERT_EQ(attach(), kResultOk);
    host.runLoop.runFor(100);
    EXPECT_EQ(window.children().size(), 1u);
}

TEST_F(Vst3EditorWindow, WithoutARunLoopThereIsNoHeartbeatAndNoEditor) {
    host.frame.offersRunLoop = false;
    EXPECT_NE(attach(), kResultOk);
    attached = false;
    EXPECT_TRUE(window.children().empty());
    // A run loop the host context offers serves as well.
    host.application.offersRunLoop = true;
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_GE(host.runLoop.timerCount(), 1u);
}

// Set before the view exists: it opens showing them.
TEST_F(Vst3EditorWindow, ShowsTheHostsValuesFromTheStartAndAClickIsBeginPerformEnd) {
    const std::vector<std::pair<ParameterIndex, float>> settings = {
        {kFilterPassType, 2.0f / 3.0f}, {kOsc1Waveform, 0.75f}, {kFilterCutoff, 0.3f}};
    for (const auto& [index, value] : settings) {
        ASSERT_EQ(host.controller()->setParamNormalized(idOf(index), value), kResultOk);
    }
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_TRUE(shows(offscreenPicture(settings))) << "the window is not the offscreen picture";

    host.handler.clear();
    ASSERT_TRUE(window.click(kLightX, kLightY));
    const auto edited = [&] {
        const std::vector<HostCall> calls = host.handler.calls();
        return !calls.empty() && calls.back().kind == HostCall::end;
    };
    ASSERT_TRUE(runUntil(edited));
    const ParamID delayOn = idOf(kDelayOn);
    const std::vector<HostCall> expected = {{HostCall::begin, delayOn, 0.0, 0},
                                            {HostCall::perform, delayOn, 1.0, 0},
                                            {HostCall::end, delayOn, 0.0, 0}};
    EXPECT_EQ(host.handler.calls(), expected);
}

TEST_F(Vst3EditorWindow, AStateTheHostRestoresShows) {
    ASSERT_EQ(attach(), kResultOk);
    const std::vector<std::uint32_t> before = offscreenPicture({});
    ASSERT_TRUE(shows(before));
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kFilterPassType), 1.0), kResultOk);
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kOsc1Waveform), 0.75), kResultOk);
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kDelayOn), 1.0), kResultOk);
    ASSERT_TRUE(shows(
        offscreenPicture({{kFilterPassType, 1.0f}, {kOsc1Waveform, 0.75f}, {kDelayOn, 1.0f}})));

    Vst3TestHost other;
    ASSERT_TRUE(other.ok()) << other.error();
    ASSERT_EQ(host.loadState(other.saveState()), kResultOk);
    EXPECT_TRUE(shows(before));
}

TEST_F(Vst3EditorWindow, AtAContentScaleOfTwoTheMouseLandsWhereTheUserSeesTheControl) {
    const Ref<IPlugViewContentScaleSupport> scaling = view.query<IPlugViewContentScaleSupport>();
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultTrue);
    window.resize(1200, 750);
    ASSERT_EQ(attach(), kResultOk);
    host.runLoop.runFor(100);
    // Given before attaching: the host sized its window from getSize.
    EXPECT_TRUE(host.frame.resizes.empty());

    const auto edited = [&] {
        const std::vector<HostCall> calls = host.handler.calls();
        return !calls.empty() && calls.back().kind == HostCall::end;
    };
    const ParamID delayOn = idOf(kDelayOn);
    const double before = host.value(delayOn);
    host.handler.clear();
    clickControl(kDelayOn, gui::UiScale::x2);
    ASSERT_TRUE(runUntil(edited));
    const std::vector<HostCall> expected = {{HostCall::begin, delayOn, 0.0, 0},
                                            {HostCall::perform, delayOn, 1.0 - before, 0},
                                            {HostCall::end, delayOn, 0.0, 0}};
    EXPECT_EQ(host.handler.calls(), expected);

    // 1.5 while attached: the same window takes the new size, asked of the
    // frame, which the view then accepts in onSize.
    const std::vector<unsigned long> embedded = window.children();
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), kResultTrue);
    EXPECT_EQ(host.frame.resizes, (std::vector<std::pair<int32, int32>>{{900, 563}}));
    EXPECT_EQ(window.children(), embedded);
    EXPECT_EQ(window.childSize(), std::make_pair(900, 563));
    host.handler.clear();
    clickControl(kDelayOn, gui::UiScale::x1_5);
    ASSERT_TRUE(runUntil(edited));
    EXPECT_EQ(host.value(delayOn), before);
}

} // namespace
} // namespace quor::vst3test
