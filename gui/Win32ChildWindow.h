#pragma once

#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quor::gui {

// A frame's window on Windows: a child of the host's window, of a window
// class the kit registers under its module (see Win32Instance.h) while any
// of its windows is open. Windows hands it messages through the host's own
// loop: a paint request draws straight from the frame's picture, and a
// present only marks the area for the next paint. Pointer input goes to the
// frame as it arrives, with the pointer captured from a press in the window
// to the release of the last button held. It keeps the DPI Windows gives it
// (when it opens, and as it moves to a monitor of another scale) for the
// editor to follow.
class Win32ChildWindow final : public PlatformWindow {
public:
    // [UI thread] `parent` is the host's HWND. Null if the window cannot be
    // made (a null or dead parent).
    static std::unique_ptr<Win32ChildWindow> open(CFrame& frame, void* parent);
    // [UI thread] Detaches from the frame and destroys the window.
    ~Win32ChildWindow() override;

    // [UI thread]
    void presentPixels(const CPixelBuffer& pixels, const CRect& area) override;
    // [UI thread]
    void pump() override;
    // [UI thread] Shows `frame` in the same window, resized to it.
    bool showFrame(CFrame& frame) override;
    // [UI thread] The window's DPI over 96; 0 on a Windows without per-window
    // DPI (before Windows 10 1607), where the system's scaling applies.
    double displayScale() const override;
    // [UI thread] The same for any window, e.g. the host's parent.
    static double displayScaleOf(void* hwnd);

    // [UI thread] The window procedure's work for one message: the result to
    // return, or nothing to leave the message to the default procedure.
    std::optional<std::intptr_t> handleMessage(void* hwnd, unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam);

private:
    explicit Win32ChildWindow(CFrame& frame);
    void paint();
    void press(unsigned button, std::uintptr_t wParam, std::intptr_t lParam);
    void release(unsigned button, std::uintptr_t wParam, std::intptr_t lParam);
    void endDrag();
    void takeDpi(unsigned dpi);

    SharedPointer<CFrame> frame;
    void* hwnd = nullptr;
    // Buttons pressed in the window and not yet released, and where the
    // pointer was last seen, to close a drag whose capture is taken away.
    unsigned pressed = 0;
    CPoint lastPoint;
    // The window's DPI as last told; 0 while Windows has not said.
    unsigned dpi = 0;
    bool classHeld = false;
    bool attached = false;
};

} // namespace quor::gui
