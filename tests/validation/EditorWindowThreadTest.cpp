// The editor inside a real X11 parent window, as a Linux host shows it:
// opened twice, the plug-in closed with the window still open, the host's
// window destroyed before the editor closes, and the window opened, idled and
// closed again and again while another thread renders and automates. Needs a
// display: CTest runs this program under xvfb-run; without one it skips.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace quor::validation {
namespace {

// A host's top-level window on a display connection of its own.
class HostWindow {
public:
    HostWindow() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) {
            return;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 400, 0,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~HostWindow() {
        destroy();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool exists() const { return display != nullptr && window != 0; }
    // The parent as effEditOpen takes it on X11: the Window id itself.
    void* parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    void destroy() {
        if (exists()) {
            XDestroyWindow(display, window);
            XSync(display, False);
            window = 0;
        }
    }

private:
    Display* display;
    Window window = 0;
};

class EditorWindowThread : public testing::Test {
protected:
    void SetUp() override {
        hostWindow = std::make_unique<HostWindow>();
        if (!hostWindow->exists()) {
            GTEST_SKIP() << "no X display (CTest runs this under xvfb-run)";
        }
        host = std::make_unique<HostedQuor>();
        if ((host->plugin().flags() & vst::effFlagsHasEditor) == 0) {
            GTEST_SKIP() << "the plug-in offers no editor";
        }
    }
    void TearDown() override {
        host.reset();
        hostWindow.reset();
    }

    VstPlugin& plugin() { return host->plugin(); }
    std::intptr_t open() { return plugin().dispatch(vst::effEditOpen, 0, 0, hostWindow->parent()); }
    void idle() { plugin().dispatch(vst::effEditIdle); }
    void close() { plugin().dispatch(vst::effEditClose); }

    std::unique_ptr<HostWindow> hostWindow;
    std::unique_ptr<HostedQuor> host;
};

TEST_F(EditorWindowThread, OpenedTwiceInTheSameParentThenClosedTwice) {
    EXPECT_NE(open(), 0);
    idle();
    EXPECT_NE(open(), 0);
    idle();
    close();
    close();
    idle();
}

TEST_F(EditorWindowThread, PluginClosedWhileTheWindowIsOpen) {
    ASSERT_NE(open(), 0);
    plugin().setParameter(kFilterPassType, 2.0f / 3.0f);
    idle();
    host.reset();
}

TEST_F(EditorWindowThread, HostWindowDestroyedBeforeTheEditorCloses) {
    ASSERT_NE(open(), 0);
    idle();
    hostWindow->destroy();
    plugin().setParameter(kFilterCutoff, 0.4f);
    idle();
    close();
    EXPECT_NE(open(), 0) << "a later open into a vanished parent still answers";
    close();
}

TEST_F(EditorWindowThread, ParentThatNeverExistedIsSurvived) {
    // A Window id no client created: a host that passes a stale or wrong id.
    void* const bogus = reinterpret_cast<void*>(std::uintptr_t{0x1fffff0});
    plugin().dispatch(vst::effEditOpen, 0, 0, bogus);
    idle();
    plugin().setParameter(kOsc1Pan, 0.25f);
    idle();
    close();
    EXPECT_NE(open(), 0) << "the real parent still works afterwards";
    idle();
    close();
}

TEST_F(EditorWindowThread, OpenedIdledAndClosedRepeatedlyWhileAnotherThreadRenders) {
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int block = 0;
        while (running.load() || block < 50) {
            if (block % 8 == 0) {
                host->noteOn(static_cast<std::uint8_t>(48 + block % 24));
            }
            plugin().setParameter(block % kNumParams, static_cast<float>(block % 11) / 10.0f);
            host->renderBlock(128);
            ++block;
            blocks = block;
        }
    });
    for (int round = 0; round < 10; ++round) {
        EXPECT_NE(open(), 0);
        for (int i = 0; i < 5; ++i) {
            idle();
        }
        close();
    }
    running = false;
    audio.join();
    EXPECT_GE(blocks.load(), 50);
}

} // namespace
} // namespace quor::validation
