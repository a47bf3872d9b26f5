#pragma once

#include "gui/PlatformWindow.h"

#include <memory>

namespace quor::gui {

class CFrame;

// [UI thread] Opens a window of the frame's size showing `frame`, as a child
// of the host's window `parent` (the X11 Window id carried in the pointer on
// Linux, the HWND on Windows), and attaches it to the frame. Null when there
// is no such window to open: a null parent, no display, a parent that does
// not exist. The editor's open is this call; its close is destroying the
// result.
std::unique_ptr<PlatformWindow> createPlatformWindow(CFrame& frame, void* parent);

// [UI thread] Shows `frame` in the open `window` in place of the frame it
// showed, the window taking the frame's size (a panel rebuilt at another
// scale), so that the handle the host holds stays the same; where the
// platform's window cannot, `window` becomes a new child of `parent` instead.
// False, with `window` null, when no window shows the frame.
bool showInWindow(std::unique_ptr<PlatformWindow>& window, CFrame& frame, void* parent);

// [UI thread] The factor the display of the host's window `parent` asks for,
// as PlatformWindow::displayScale gives it, known before a frame is built for
// it; 0 where the platform does not say.
double displayScaleOf(void* parent);

} // namespace quor::gui
