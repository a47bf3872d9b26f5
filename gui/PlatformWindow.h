#pragma once

#include "gui/IPlatformWindow.h"

namespace quor::gui {
class CFrame;
}

namespace quor::gui {

// The child window that shows a frame inside the host's window: it presents
// the frame's pixels and hands the frame the mouse. It attaches itself to its
// frame when made and detaches when destroyed, holding a reference to the
// frame in between, so the frame outlives it whatever order the editor lets
// go of the two in. Closing the editor is destroying this object.
class PlatformWindow : public IPlatformWindow {
public:
    PlatformWindow() = default;
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;
    // [UI thread]
    virtual ~PlatformWindow() = default;

    // [UI thread] Called from the host's idle: handles what the platform has
    // delivered since the last call (pointer input, exposed areas), then has
    // the frame redraw what changed. The kit has no thread or timer of its
    // own; this is its only heartbeat. A listener that the frame calls from
    // here must not destroy this window before the call returns.
    virtual void pump() = 0;

    // [UI thread] The platform's handle of the window (the X11 Window id in
    // the pointer), for hosts that ask for it, e.g. LV2's X11 UIs; null
    // where the platform's window does not say.
    virtual void* nativeHandle() const { return nullptr; }

    // [UI thread] Shows `frame` instead of the frame shown now, the window
    // taking its size, so that the handle a host holds stays the window's (a
    // panel rebuilt at another scale). False where the platform's window
    // cannot; the caller then opens a new window for the frame.
    virtual bool showFrame(CFrame& frame) {
        (void)frame;
        return false;
    }

    // [UI thread] The factor the window's display asks for (on Windows its
    // DPI over 96), following the window to another monitor; 0 where the
    // platform does not say and the host has to (X11).
    virtual double displayScale() const { return 0.0; }
};

} // namespace quor::gui
