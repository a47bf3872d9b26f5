#pragma once

#include "gui/CPixelBuffer.h"
#include "gui/CRect.h"

namespace quor::gui {

// The window a frame is shown in, seen from the frame. The platform's window
// (an X11 or Win32 child of the host's window) implements it and drives the
// frame in turn: it passes mouse events to the frame's onMouseDown,
// onMouseMoved, onMouseUp and onWheel, in frame coordinates, and calls the
// frame's idle() from the host's idle calls; on an expose or paint request it
// shows the frame's getPixelBuffer().
class IPlatformWindow {
public:
    // [UI thread] The frame has redrawn `area` of `pixels` (its whole
    // picture); the window should show that part, now or at its next paint.
    virtual void presentPixels(const CPixelBuffer& pixels, const CRect& area) = 0;

protected:
    ~IPlatformWindow() = default;
};

} // namespace quor::gui
