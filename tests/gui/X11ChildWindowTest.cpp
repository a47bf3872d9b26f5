// Runs on an X server of its own: CTest starts it under xvfb-run. Pointer
// input is real (xdotool, through the server's XTEST extension), so every
// event reaches the window the way a user's would.
#include "gui/X11ChildWindow.h"

#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "gui/PlatformWindowFactory.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace quor::gui::test {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr int kKnobTag = 18;
constexpr int kLightTag = 10;
const CRect kKnobRect{10, 40, 10 + kKnobSide, 40 + kKnobSide};
const CRect kLightRect{60, 20, 68, 28};
const CRect kProbeRect{70, 40, 110, 75};

// A view that writes down every mouse event it gets, as "down 80,50 L+shift".
class ProbeView : public CView {
public:
    using CView::CView;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override {
        return note("down", where, buttons);
    }
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override {
        return note("moved", where, buttons);
    }
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override {
        return note("up", where, buttons);
    }
    bool onWheel(CPoint where, float distance, unsigned buttons) override {
        note(distance > 0.0f ? "wheel+" : "wheel-", where, buttons);
        return true;
    }

    std::vector<std::string> events;

private:
    CMouseEventResult note(const char* kind, CPoint where, unsigned buttons) {
        std::string text =
            std::string(kind) + " " + std::to_string(where.x) + "," + std::to_string(where.y) + " ";
        for (const auto& [bit, name] : {std::pair{kLButton, "L"}, std::pair{kMButton, "M"},
                                        std::pair{kRButton, "R"}, std::pair{kShift, "+shift"},
                                        std::pair{kControl, "+control"}, std::pair{kAlt, "+alt"}}) {
            if ((buttons & bit) != 0) {
                text += name;
            }
        }
        events.push_back(text);
        return CMouseEventResult::kMouseEventHandled;
    }
};

// The host's side: a display connection and a top-level window standing in
// for the host's editor window.
struct Parent {
    const char* name;
    int depth;
    int visualClass;
    // 0: whichever layout the screen offers first.
    unsigned long redMask = 0;
};

class X11ChildWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display: run through ctest, which starts one";
        }
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr) << "cannot open " << std::getenv("DISPLAY");
        frame = makeFrame(kWidth, kHeight);
        knob = new CAnimKnob(kKnobRect, &listener, kKnobTag, kKnobFrames, kKnobSide,
                             makeKnobStrip().get());
        knob->setTransparency(true);
        frame->addView(knob);
        light = new COnOffButton(kLightRect, &listener, kLightTag, makeLight().get());
        light->setTransparency(true);
        frame->addView(light);
        probe = new ProbeView(kProbeRect);
        frame->addView(probe);
    }

    void TearDown() override {
        window.reset();
        if (host != nullptr) {
            if (parent != 0) {
                XDestroyWindow(host, parent);
            }
            if (colormap != 0) {
                XFreeColormap(host, colormap);
            }
            XCloseDisplay(host);
        }
    }

    // A mapped top-level window of the given visual; false if the screen has
    // none such.
    bool makeParent(int depth, int visualClass, unsigned long redMask = 0) {
        XVisualInfo wanted{};
        wanted.screen = DefaultScreen(host);
        wanted.depth = depth;
        wanted.c_class = visualClass;
        wanted.red_mask = redMask;
        long mask = VisualScreenMask | VisualDepthMask | VisualClassMask;
        if (redMask != 0) {
            mask |= VisualRedMaskMask;
        }
        int count = 0;
        XVisualInfo* found = XGetVisualInfo(host, mask, &wanted, &count);
        if (found == nullptr) {
            return false;
        }
        const XVisualInfo info = found[0];
        XFree(found);
        const Window root = DefaultRootWindow(host);
        colormap = XCreateColormap(host, root, info.visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        attributes.event_mask = StructureNotifyMask;
        parent = XCreateWindow(host, root, 30, 20, kWidth + 40, kHeight + 40, 0, depth, InputOutput,
                               info.visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask,
                               &attributes);
        XMapWindow(host, parent);
        XEvent event;
        do {
            XWindowEvent(host, parent, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        return true;
    }

    void openWindow() {
        window = createPlatformWindow(*frame, parentPointer(parent));
        ASSERT_NE(window, nullptr);
        child = onlyChild();
        ASSERT_NE(child, 0u);
    }

    static void* parentPointer(Window id) {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    }

    Window onlyChild() const {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(host, parent, &root, &up, &children, &count);
        const Window found = count == 1 ? children[0] : 0;
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // What the screen shows in the child window, as 0xFFRRGGBB pixels.
    CPixelBuffer grab(int width = kWidth, int height = kHeight) const {
        XImage* image = XGetImage(host, child, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        CPixelBuffer pixels(width, height);
        if (image == nullptr) {
            return {};
        }
        auto channel = [](unsigned long value, unsigned long mask) {
            const int shift = std::countr_zero(mask);
            const unsigned long top = mask >> shift;
            return static_cast<std::uint32_t>((((value & mask) >> shift) * 255 + top / 2) / top);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long value = XGetPixel(image, x, y);
                pixels.setPixel(x, y,
                                0xFF000000u | channel(value, image->red_mask) << 16 |
                                    channel(value, image->green_mask) << 8 |
                                    channel(value, image->blue_mask));
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // Pumps as the host's idle would, until `done` holds; false if it never
    // does within a generous bound.
    template <class Done> bool pumpUntil(Done done) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            window->pump();
            XSync(host, False);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    bool showsFrame() { return grab() == frame->renderOffscreen(); }

    // Real input through the server; `commands` are xdotool's, with points
    // written as frame coordinates that this turns into screen ones.
    void xdotool(const std::string& commands) {
        ASSERT_EQ(std::system(("xdotool " + commands).c_str()), 0) << commands;
    }
    std::string at(int x, int y) const {
        int screenX = 0;
        int screenY = 0;
        Window ignored = 0;
        XTranslateCoordinates(host, child, DefaultRootWindow(host), x, y, &screenX, &screenY,
                              &ignored);
        return "mousemove " + std::to_string(screenX) + " " + std::to_string(screenY) + " ";
    }

    Display* host = nullptr;
    Window parent = 0;
    Colormap colormap = 0;
    Window child = 0;
    RecordingListener listener;
    SharedPointer<CFrame> frame;
    CAnimKnob* knob = nullptr;
    COnOffButton* light = nullptr;
    ProbeView* probe = nullptr;
    std::unique_ptr<PlatformWindow> window;
};

class X11ChildWindowPixelsTest : public X11ChildWindowTest,
                                 public ::testing::WithParamInterface<Parent> {};

// The window shows exactly the frame's picture, inside a parent of each
// visual a host may have: the common 24-bit one, a 32-bit one with alpha
// (whose top byte must come out opaque), one the window cannot share, which
// gets a true-colour visual and a colormap of its own, and 10-bit channels in
// either order (a screen of depth 30 only: a second CTest entry).
TEST_P(X11ChildWindowPixelsTest, ShowsTheFramesPictureAndRedrawsWhatIsExposed) {
    if (!makeParent(GetParam().depth, GetParam().visualClass, GetParam().redMask)) {
        GTEST_SKIP() << "the screen has no " << GetParam().name << " visual";
    }
    openWindow();
    ASSERT_TRUE(pumpUntil([this] { return showsFrame(); }));

    // Scribbled over by someone else, then exposed: the window puts back
    // the picture from its own copy, with nothing in the frame changed.
    XGCValues values{};
    values.foreground = 0x123456;
    GC gc = XCreateGC(host, child, GCForeground, &values);
    XFillRectangle(host, child, gc, 5, 5, 50, 30);
    XFreeGC(host, gc);
    XSync(host, False);
    ASSERT_FALSE(showsFrame());
    XClearArea(host, child, 0, 0, 0, 0, True);
    EXPECT_TRUE(pumpUntil([this] { return showsFrame(); }));

    // A change in the frame is presented at the next pump.
    knob->setValue(0.75f);
    light->setValue(1.0f);
    EXPECT_TRUE(pumpUntil([this] { return showsFrame(); }));
}

// Another frame (the panel rebuilt at another scale) in the same window: the
// id the host embedded stays, the window takes the new frame's size, shows
// its picture in each visual, and the old frame is let go.
TEST_P(X11ChildWindowPixelsTest, ShowsAnotherFrameInTheSameWindowAtItsSize) {
    if (!makeParent(GetParam().depth, GetParam().visualClass, GetParam().redMask)) {
        GTEST_SKIP() << "the screen has no " << GetParam().name << " visual";
    }
    openWindow();
    ASSERT_TRUE(pumpUntil([this] { return showsFrame(); }));
    const void* const embedded = window->nativeHandle();

    const int width = kWidth + 30;
    const int height = kHeight + 20;
    const SharedPointer<CFrame> larger = makeFrame(width, height);
    auto* lit =
        new COnOffButton(CRect{kLightRect}.offset(40, 30), &listener, kLightTag, makeLight().get());
    lit->setValue(1.0f);
    larger->addView(lit);
    ASSERT_TRUE(window->showFrame(*larger));
    EXPECT_EQ(window->nativeHandle(), embedded);
    EXPECT_EQ(onlyChild(), child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(host, child, &attributes);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);
    EXPECT_TRUE(pumpUntil([&] { return grab(width, height) == larger->renderOffscreen(); }));
    // The old frame, let go, no longer draws into the window.
    knob->setValue(0.5f);
    frame->idle();
    window->pump();
    EXPECT_TRUE(grab(width, height) == larger->renderOffscreen());
}

INSTANTIATE_TEST_SUITE_P(ParentVisuals, X11ChildWindowPixelsTest,
                         ::testing::Values(Parent{"TrueColor24", 24, TrueColor},
                                           Parent{"TrueColor32", 32, TrueColor},
                                           Parent{"DirectColor24", 24, DirectColor},
                                           Parent{"TrueColor30Rgb", 30, TrueColor, 0x3FF00000},
                                           Parent{"TrueColor30Bgr", 30, TrueColor, 0x3FF}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every button and modifier reaches the view under the pointer as the kit's
// flags, in frame coordinates; buttons 4 and 5 are wheel notches.
TEST_F(X11ChildWindowTest, ButtonsModifiersAndWheelReachTheViewUnderThePointer) {
    ASSERT_TRUE(makeParent(24, TrueColor));
    openWindow();
    ASSERT_TRUE(pumpUntil([this] { return showsFrame(); }));
    struct Case {
        std::string commands;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {at(80, 50) + "click 1", {"down 80,50 L", "up 80,50 L"}},
        {at(81, 51) + "click 3", {"down 81,51 R", "up 81,51 R"}},
        {at(82, 52) + "click 2", {"down 82,52 M", "up 82,52 M"}},
        {at(83, 53) + "keydown shift click 1 keyup shift",
         {"down 83,53 L+shift", "up 83,53 L+shift"}},
        {at(84, 54) + "keydown ctrl keydown alt click 1 keyup alt keyup ctrl",
         {"down 84,54 L+control+alt", "up 84,54 L+control+alt"}},
        {at(85, 55) + "click 4 click 5", {"wheel+ 85,55 ", "wheel- 85,55 "}},
        {at(86, 56) + "keydown shift click 4 keyup shift", {"wheel+ 86,56 +shift"}},
        // A move with no button held is no drag and is not passed on.
        {at(87, 57) + at(88, 58), {}},
        // A drag past the window's edge keeps coming to the view that got
        // the press, at coordinates outside the frame.
        {at(90, 60) + "mousedown 1 " + at(95, 62) + at(90, -10) + "mouseup 1",
         {"down 90,60 L", "moved 95,62 L", "moved 90,-10 L", "up 90,-10 L"}},
    };
    for (const Case& c : cases) {
        probe->events.clear();
        xdotool(c.commands);
        pumpUntil([&] { return probe->events.size() >= c.events.size(); });
        // A few more pumps, so that an event too many would show.
        for (int i = 0; i < 3; ++i) {
            window->pump();
        }
        EXPECT_EQ(probe->events, c.events) << c.commands;
    }
}

// The kit's own controls, worked with the pointer: a light is switched on
// and a knob dragged, and the window shows their new pictures.
TEST_F(X11ChildWindowTest, ClickingALightAndDraggingAKnobChangeTheirValues) {
    ASSERT_TRUE(makeParent(24, TrueColor));
    openWindow();
    ASSERT_TRUE(pumpUntil([this] { return showsFrame(); }));

    // The right button does not switch a light; the left one does.
    xdotool(at(64, 24) + "click 3 click 1");
    ASSERT_TRUE(pumpUntil([this] { return light->isOn(); }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 10", "changed 10 1", "end 10"}));

    // Up by 40 pixels is a fifth of the knob's range; with shift, a tenth
    // of that; a wheel notch away from the user adds 1/128.
    listener.calls.clear();
    xdotool(at(20, 50) + "mousedown 1 " + at(20, 10) + "mouseup 1");
    ASSERT_TRUE(pumpUntil([this] { return !knob->isEditing() && knob->getValue() > 0.0f; }));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
    xdotool(at(20, 50) + "keydown shift mousedown 1 " + at(20, 10) + "mouseup 1 keyup shift");
    ASSERT_TRUE(pumpUntil([this] { return !knob->isEditing() && knob->getValue() > 0.2f; }));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.22f);
    xdotool(at(20, 50) + "click 4");
    ASSERT_TRUE(pumpUntil([this] { return knob->getValue() > 0.22f; }));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.22f + CAnimKnob::kWheelStep);
    // Each gesture bracketed once for the host. The values are checked
    // above: how the server splits a move may change their last bits.
    std::vector<std::string> calls = listener.calls;
    for (std::string& call : calls) {
        call = call.substr(0, call.rfind(' '));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "changed 18", "end", "begin", "changed 18",
                                               "end", "begin", "changed 18", "end"}));
    EXPECT_TRUE(pumpUntil([this] { return showsFrame(); }));
}

// Openings that cannot succeed give no window and leave the process and the
// frame as they were.
TEST_F(X11ChildWindowTest, RefusesWhatItCannotOpen) {
    ASSERT_TRUE(makeParent(24, TrueColor));
    // A window id that surely names nothing: one just destroyed.
    const Window gone = XCreateSimpleWindow(host, parent, 0, 0, 4, 4, 0, 0, 0);
    XDestroyWindow(host, gone);
    XSync(host, False);
    EXPECT_EQ(createPlatformWindow(*frame, nullptr), nullptr);
    EXPECT_EQ(createPlatformWindow(*frame, parentPointer(gone)), nullptr);

    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_EQ(createPlatformWindow(*frame, parentPointer(parent)), nullptr);
    setenv("DISPLAY", display.c_str(), 1);

    auto empty = makeShared<CFrame>(CRect{0, 0, 0, 0});
    EXPECT_EQ(createPlatformWindow(*empty, parentPointer(parent)), nullptr);
    EXPECT_EQ(onlyChild(), 0u);
    // And a good parent still works afterwards.
    openWindow();
}

// A host that destroys its window before closing the editor must not lose
// its process to the requests the editor's window then makes, with or
// without a pump in between; and the host's own error handler is left in
// place and never hears of the window's errors.
int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

TEST_F(X11ChildWindowTest, OutlivesTheHostsWindow) {
    for (const bool pumpFirst : {true, false}) {
        hostErrors = 0;
        XSetErrorHandler(&countHostError);
        ASSERT_TRUE(makeParent(24, TrueColor));
        openWindow();
        ASSERT_TRUE(pumpUntil([this] { return showsFrame(); }));

        XDestroyWindow(host, parent);
        XSync(host, False);
        parent = 0;
        knob->setValue(knob->getValue() + 0.5f);
        if (pumpFirst) {
            window->pump();
            window->pump();
        }
        window.reset();
        frame->idle();
        EXPECT_EQ(XSetErrorHandler(nullptr), &countHostError) << pumpFirst;
        EXPECT_EQ(hostErrors, 0) << pumpFirst;
        XFreeColormap(host, colormap);
        colormap = 0;
    }
}

} // namespace
} // namespace quor::gui::test
