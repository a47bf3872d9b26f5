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
// to the release of the last button held.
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

    SharedPointer<CFrame> frame;
    void* hwnd = nullptr;
    // Buttons pressed in the window and not yet released, and where the
    // pointer was last seen, to close a drag whose capture is taken away.
    unsigned pressed = 0;
    CPoint lastPoint;
    bool classHeld = false;
    bool attached = false;
};

} // namespace quor::gui
