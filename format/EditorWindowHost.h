#pragma once

#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"
#include "gui/UiScale.h"

#include <functional>
#include <memory>
#include <utility>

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
// The panel's scale is the host's where the format lets the host say (CLAP's
// set_scale on X11, VST 3's content scale factor, LV2's ui:scaleFactor);
// until a host says, it follows the window's display where the platform
// tells one (Windows: the DPI of the host's window when the editor opens, and
// each change as the window moves between monitors). A change while open
// rebuilds the panel at the new scale in the same window, which takes the new
// size, and hands the size to the format to tell its host.
//
// Threads: every call on the host's UI thread, the editor's.
class EditorWindowHost {
public:
    // The period a format asks of its host's timer.
    static constexpr int kTickMs = 25;

    // [UI thread] The host's size for the panel changed (not on every open:
    // only where the size the host was last told no longer holds).
    using Resized = std::function<void(int width, int height)>;

    explicit EditorWindowHost(EditorPanel& panel, Resized resized = {})
        : panel(panel), resized(std::move(resized)) {}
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

    // [UI thread] The host's scale: the panel builds at it from now on, and
    // an open window is rebuilt at it and resized (Resized tells the size).
    // From then on the display's scale no longer applies. Inside a tick the
    // rebuild waits for the tick's end.
    void setScale(gui::UiScale scale);
    gui::UiScale scale() const;
    bool isScaleFromHost() const { return scaleFromHost; }
    // [UI thread] The panel's size at its scale.
    int width() const;
    int height() const;

private:
    void rebuild(gui::UiScale scale);
    void followDisplay();
    void tellSize() const;

    EditorPanel& panel;
    Resized resized;
    void* parent = nullptr;
    bool scaleFromHost = false;
    // A scale asked for inside a tick, built when the tick ends.
    bool rebuildPending = false;
    gui::UiScale pendingScale = gui::UiScale::x1;
    gui::SharedPointer<gui::CFrame> frame;
    std::unique_ptr<gui::PlatformWindow> window;
    bool inTick = false;
#ifdef _WIN32
    bool comInitialised = false;
#endif
};

} // namespace quor
