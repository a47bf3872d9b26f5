// The editor's top-level window on a real X server (the CTest entry runs it
// under Xvfb): titled with the program and the sound, the panel's size, the
// editor inside it, turns reaching the session, and closing it asking to quit.

#include "standalone/PlayerWindow.h"

#include "standalone/PlayerError.h"

// Xlib's macros (None) clash with gtest's names: gtest goes first.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace quor {
namespace {

// The dash is outside ASCII, so comparing titles also checks its encoded bytes.
constexpr const char* kTitle = "Quor \u2014 bass";

class PlayerWindowTest : public ::testing::Test {
protected:
    // The display here is the test's own connection, which looks at the window as another client
    // would. The session is activated before the window is built on it, and one tick runs before
    // each test body.
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "run under Xvfb";
        session.activate(48000.0);
        window = std::make_unique<PlayerWindow>(session, kTitle);
        window->tick();
    }
    // Runs even when SetUp stopped at its assertion, so display may be null and window empty.
    void TearDown() override {
        window.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    std::string title() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length 256 counts 32-bit units, so at most 1024 bytes of title are read. For 8-bit
        // data, count is the number of bytes.
        XGetWindowProperty(display, window->windowId(), XInternAtom(display, "_NET_WM_NAME", False),
                           0, 256, False, AnyPropertyType, &type, &format, &count, &after, &data);
        std::string text(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return text;
    }

    Display* display = nullptr;
    InstrumentSession session;
    std::unique_ptr<PlayerWindow> window;
};

TEST_F(PlayerWindowTest, IsATopLevelWindowOfThePanelsSizeHoldingTheEditor) {
    EXPECT_EQ(title(), kTitle);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, window->windowId(), &attributes), 0);
    EXPECT_EQ(attributes.width, 600);
    EXPECT_EQ(attributes.height, 375);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_NE(XQueryTree(display, window->windowId(), &root, &parent, &children, &count), 0);
    XFree(children);
    // Holds only without a reparenting window manager, which would put its frame between the
    // window and the root.
    EXPECT_EQ(parent, root);
    EXPECT_EQ(count, 1u) << "the editor's window inside it";
}

TEST_F(PlayerWindowTest, ClosingItAsksToQuit) {
    EXPECT_TRUE(window->tick());
    XEvent event{};
    // The message a window manager sends when the user clicks close: the protocol atom goes in the
    // first of the 32-bit items.
    event.xclient.type = ClientMessage;
    event.xclient.window = window->windowId();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers to the client that created the window, not to
    // this connection. XSync then waits until the server has handled the request, so the ticks
    // below can find the event.
    XSendEvent(display, window->windowId(), False, NoEventMask, &event);
    XSync(display, False);
    bool open = true;
    // Delivery may take more than one tick; the loop stops at the first false.
    for (int tick = 0; tick < 100 && open; ++tick) {
        open = window->tick();
    }
    EXPECT_FALSE(open);
}

// With no host to say, the window takes the desktop's scale: the server's
// Xft.dpi, unless QUOR_UI_SCALE names an art size.
TEST(PlayerWindowScaleTest, TakesTheDesktopsScale) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "run under Xvfb";
    const Window root = DefaultRootWindow(display);
    // A null overrideText leaves the variable unset, and empty resources remove the property from
    // the root window.
    struct Case {
        const char* overrideText;
        std::string resources;
        int width;
        int height;
    };
    // 96 dpi is scale 1, so 192 doubles 600 x 375 to 1200 x 750, and 144 gives 1.5: 900 x 562.5,
    // expected as 563. A numeric override beats the dpi; "huge" is no number, so 192 dpi decides
    // again.
    const std::vector<Case> cases{
        {nullptr, "", 600, 375},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\n", 1200, 750},
        {nullptr, "Xft.dpi:\t144\n", 900, 563},
        {"1.5", "Xft.dpi:\t192\n", 900, 563},
        {"1", "Xft.dpi:\t192\n", 600, 375},
        {"huge", "Xft.dpi:\t192\n", 1200, 750},
    };
    for (const Case& c : cases) {
        if (c.resources.empty()) {
            XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
        } else {
            XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.resources.data()),
                            static_cast<int>(c.resources.size()));
        }
        // Requests on separate connections have no common order, so the property must reach the
        // server before the window is built.
        XSync(display, False);
        if (c.overrideText != nullptr) {
            ::setenv("QUOR_UI_SCALE", c.overrideText, 1);
        } else {
            ::unsetenv("QUOR_UI_SCALE");
        }
        InstrumentSession session;
        session.activate(48000.0);
        {
            PlayerWindow window(session, kTitle);
            window.tick();
            XWindowAttributes attributes{};
            ASSERT_NE(XGetWindowAttributes(display, window.windowId(), &attributes), 0);
            EXPECT_EQ(attributes.width, c.width) << c.resources;
            EXPECT_EQ(attributes.height, c.height) << c.resources;
        }
    }
    ::unsetenv("QUOR_UI_SCALE");
    // The property lives on the server and would scale windows opened by later tests.
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    XCloseDisplay(display);
}

TEST(PlayerWindowNoDisplayTest, IsAFaultWithItsOwnExitCode) {
    const char* display = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = display != nullptr ? display : "";
    ::setenv("DISPLAY", ":9999", 1);
    InstrumentSession session;
    try {
        PlayerWindow window(session, "Quor");
        ADD_FAILURE() << "opened without a display";
    } catch (const PlayerError& error) {
        EXPECT_EQ(error.code(), ExitCode::noDisplay);
    }
    ::setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
} // namespace quor
