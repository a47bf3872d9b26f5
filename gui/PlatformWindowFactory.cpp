#include "gui/PlatformWindowFactory.h"

#ifdef _WIN32
#include "gui/Win32ChildWindow.h"
#else
#include "gui/X11ChildWindow.h"
#endif

namespace quor::gui {

std::unique_ptr<PlatformWindow> createPlatformWindow(CFrame& frame, void* parent) {
#ifdef _WIN32
    return Win32ChildWindow::open(frame, parent);
#else
    return X11ChildWindow::open(frame, parent);
#endif
}

bool showInWindow(std::unique_ptr<PlatformWindow>& window, CFrame& frame, void* parent) {
    if (window && window->showFrame(frame)) {
        return true;
    }
    // The window that could not take the frame goes before another is made
    // in the same parent.
    window.reset();
    window = createPlatformWindow(frame, parent);
    return window != nullptr;
}

double displayScaleOf(void* parent) {
#ifdef _WIN32
    return Win32ChildWindow::displayScaleOf(parent);
#else
    (void)parent;
    return 0.0;
#endif
}

} // namespace quor::gui
