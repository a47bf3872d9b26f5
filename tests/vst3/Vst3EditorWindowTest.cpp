// The editor in a real X11 window, as a Linux VST 3 host shows it: the test
// host asks the controller for its view, gives it a frame that offers the
// host's run loop, attaches it to a top-level window of its own
// ("X11EmbedWindowID") and runs the loop: the view's timer and its handler
// for the X connection, no thread of the view's own. The window shows the
// very picture the panel draws offscreen; a user's click on a light (xdotool,
// through the X server) reaches the host as beginEdit / performEdit /
// endEdit; a change the host makes shows at the next tick of the loop. At a
// content scale factor of 2 the view is twice the size and the mouse lands
// on the controls where the user sees them; a new factor while attached
// resizes through the frame. Run under Xvfb (see CMakeLists.txt).

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/MouseEvents.h"
#include "gui/UiScale.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quor::vst3test {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 375;
// The delay's "on" light.
constexpr int kLightX = 537;
constexpr int kLightY = 225;

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

// The panel's picture drawn offscreen from a core with these settings,
// after these clicks, as quor-editor-png draws it (0xRRGGBB).
std::vector<unsigned long>
offscreenPicture(const std::vector<std::pair<ParameterIndex, float>>& settings,
                 const std::vector<gui::CPoint>& clicks = {}) {
    Instrument instrument;
    for (const auto& [index, value] : settings) {
        instrument.setParameter(index, value);
    }
    InstrumentModel model(instrument);
    EditorPanel panel(model);
    model.attach(&panel);
    const gui::SharedPointer<gui::CFrame> frame = panel.open();
    frame->idle();
    for (const gui::CPoint& where : clicks) {
        frame->onMouseDown(where, gui::kLButton);
        frame->onMouseUp(where, gui::kLButton);
        panel.applyPosted();
        frame->idle();
    }
    const gui::CPixelBuffer picture = frame->getPixelBuffer();
    panel.closing();
    std::vector<unsigned long> pixels;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            pixels.push_back(picture.pixel(x, y) & 0xFFFFFFu);
        }
    }
    return pixels;
}

class Vst3EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.ok()) << host.error();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0,
                                     0, BlackPixel(display, screen));
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        for (XEvent event{}; event.type != MapNotify;) {
            XNextEvent(display, &event);
        }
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
        if (display != nullptr) {
            if (window != 0) {
                XDestroyWindow(display, window);
            }
            XCloseDisplay(display);
        }
    }

    tresult attach() {
        view->setFrame(&host.frame);
        const tresult r =
            view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)),
                           kPlatformTypeX11EmbedWindowID);
        attached = r == kResultOk;
        return r;
    }

    // The host's loop until `done` holds or the time runs out.
    bool runUntil(const std::function<bool()>& done, int milliseconds = 3000) {
        for (int waited = 0; waited < milliseconds; waited += 20) {
            host.runLoop.runFor(20);
            if (done()) {
                return true;
            }
        }
        return done();
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }

    std::vector<unsigned long> screenshot() {
        XSync(display, False);
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // The window shows `expected` within a few ticks.
    bool shows(const std::vector<unsigned long>& expected) {
        return runUntil([&] { return screenshot() == expected; });
    }

    std::pair<int, int> childSize() {
        XSync(display, False);
        const std::vector<Window> inside = children();
        if (inside.size() != 1) {
            return {0, 0};
        }
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, inside[0], &attributes);
        return {attributes.width, attributes.height};
    }

    // A left click in the middle of a control's place at a scale.
    void clickControl(int tag, gui::UiScale scale) {
        const gui::CRect place = gui::scaledPlace(layout::placeOf(tag), scale);
        xdotool("mousemove --window " + std::to_string(window) + " " +
                std::to_string(place.left + place.width() / 2) + " " +
                std::to_string(place.top + place.height() / 2) + " click 1");
    }

    std::vector<Window> children() {
        Window root = 0;
        Window parent = 0;
        Window* list = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (XQueryTree(display, window, &root, &parent, &list, &count) != 0) {
            found.assign(list, list + count);
            XFree(list);
        }
        return found;
    }

    Vst3TestHost host;
    Ref<IPlugView> view;
    Display* display = nullptr;
    Window window = 0;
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
    EXPECT_NE(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)),
                             kPlatformTypeHWND),
              kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 0u);

    ASSERT_EQ(attach(), kResultOk);
    EXPECT_GE(host.runLoop.timerCount(), 1u);
    host.runLoop.runFor(100);
    const std::vector<Window> inside = children();
    ASSERT_EQ(inside.size(), 1u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, inside[0], &attributes);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // Removed, it lets go of the loop and of the window.
    ASSERT_EQ(view->removed(), kResultOk);
    attached = false;
    EXPECT_EQ(host.runLoop.timerCount(), 0u);
    EXPECT_EQ(host.runLoop.handlerCount(), 0u);
    XSync(display, False);
    EXPECT_TRUE(children().empty());
    // And it opens again.
    ASSERT_EQ(attach(), kResultOk);
    host.runLoop.runFor(100);
    EXPECT_EQ(children().size(), 1u);
}

TEST_F(Vst3EditorWindow, WithoutARunLoopThereIsNoHeartbeatAndNoEditor) {
    host.frame.offersRunLoop = false;
    EXPECT_NE(attach(), kResultOk);
    attached = false;
    XSync(display, False);
    EXPECT_TRUE(children().empty());
    // A run loop the host context offers serves as well.
    host.application.offersRunLoop = true;
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_GE(host.runLoop.timerCount(), 1u);
}

TEST_F(Vst3EditorWindow, ShowsTheOffscreenPictureAndAClickBecomesAnEdit) {
    const std::vector<std::pair<ParameterIndex, float>> settings = {
        {kFilterPassType, 2.0f / 3.0f}, {kOsc1Waveform, 0.75f}, {kFilterCutoff, 0.3f}};
    for (const auto& [index, value] : settings) {
        ASSERT_EQ(host.controller()->setParamNormalized(idOf(index), value), kResultOk);
    }
    ASSERT_EQ(attach(), kResultOk);
    const std::vector<unsigned long> before = offscreenPicture(settings);
    EXPECT_TRUE(shows(before)) << "the window is not the offscreen picture";

    host.handler.clear();
    xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(kLightX) + " " +
            std::to_string(kLightY) + " click 1");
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
    EXPECT_EQ(host.value(delayOn), 1.0);
    EXPECT_TRUE(shows(offscreenPicture(settings, {{kLightX, kLightY}})))
        << "the window after the click is not the offscreen picture";
}

TEST_F(Vst3EditorWindow, HostChangesShowAtTheNextTickNotBefore) {
    ASSERT_EQ(attach(), kResultOk);
    const std::vector<unsigned long> before = offscreenPicture({});
    ASSERT_TRUE(shows(before));

    // The host tells the controller of automation; the loop does not run.
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kFilterPassType), 1.0), kResultOk);
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kOsc1Waveform), 0.75), kResultOk);
    ASSERT_EQ(host.controller()->setParamNormalized(idOf(kDelayOn), 1.0), kResultOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(screenshot() == before) << "the window changed without the host's loop";
    const std::vector<unsigned long> after =
        offscreenPicture({{kFilterPassType, 1.0f}, {kOsc1Waveform, 0.75f}, {kDelayOn, 1.0f}});
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(shows(after));

    // A state the host restores shows too.
    Vst3TestHost other;
    ASSERT_TRUE(other.ok()) << other.error();
    ASSERT_EQ(host.loadState(other.saveState()), kResultOk);
    EXPECT_TRUE(shows(before));
}

TEST_F(Vst3EditorWindow, AtAContentScaleOfTwoTheMouseLandsWhereTheUserSeesTheControl) {
    const Ref<IPlugViewContentScaleSupport> scaling = view.query<IPlugViewContentScaleSupport>();
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    ASSERT_EQ(size.right - size.left, 1200);
    ASSERT_EQ(size.bottom - size.top, 750);
    XResizeWindow(display, window, 1200, 750);
    ASSERT_EQ(attach(), kResultOk);
    host.runLoop.runFor(100);
    EXPECT_EQ(childSize(), std::make_pair(1200, 750));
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
    const std::vector<Window> embedded = children();
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), kResultTrue);
    EXPECT_EQ(host.frame.resizes, (std::vector<std::pair<int32, int32>>{{900, 563}}));
    EXPECT_EQ(children(), embedded);
    EXPECT_EQ(childSize(), std::make_pair(900, 563));
    host.handler.clear();
    clickControl(kDelayOn, gui::UiScale::x1_5);
    ASSERT_TRUE(runUntil(edited));
    EXPECT_EQ(host.value(delayOn), before);
}

} // namespace
} // namespace quor::vst3test
