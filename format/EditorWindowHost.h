#pragma once

#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"

#include <memory>

namespace quor {

class EditorPanel;

// The editor panel in a child of a host's window, as every format embeds it:
// the platform window (the X11 Window id in the pointer on Linux, the HWND
// on Windows), COM on the UI thread where the platform's window needs it,
// and the heartbeat. The kit has no thread or timer of its own: the format
// calls tick() from whatever its host offers (a timer, a run loop, an idle
// call), and each tick shows what changed and lets the window handle its
// input.
//
// Threads: every call on the host's UI thread, the editor's.
class EditorWindowHost {
public:
    // The period a format asks of its host's timer.
    static constexpr int kTickMs = 25;

    explicit EditorWindowHost(EditorPanel& panel) : panel(panel) {}
    ~EditorWindowHost() { close(); }
    EditorWindowHost(const EditorWindowHost&) = delete;
    EditorWindowHost& operator=(const EditorWindowHost&) = delete;

    // [UI thread] Opens the panel in a child of `parent`; false, with nothing
    // left open, when the window cannot be made or one is open already.
    bool open(void* parent);
    // [UI thread] Closes the window and lets go of the panel's controls;
    // nothing when not open.
    void close();
    bool isOpen() const { return window != nullptr; }
    // [UI thread] Shows the changes posted from other threads and handles
    // the window's input. A tick that a listener's call re-enters is skipped.
    void tick();
    // [UI thread] The window's platform handle, for hosts that ask for it.
    void* nativeHandle() const { return window ? window->nativeHandle() : nullptr; }

private:
    EditorPanel& panel;
    gui::SharedPointer<gui::CFrame> frame;
    std::unique_ptr<gui::PlatformWindow> window;
    bool inTick = false;
#ifdef _WIN32
    bool comInitialised = false;
#endif
};

} // namespace quor
