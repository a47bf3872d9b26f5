/*
 * Opens an X display connection with one top-level window, and reads back what the server holds
 * for it and for a window embedded in it. The constructor blocks until the window is mapped;
 * without a display it returns early, and ok() must be checked before the other methods are used.
 * Queries sync first, so that requests already sent on this connection are processed before the
 * answer is read. Clicks go through the external xdotool program, and tickUntil polls for effects
 * that arrive later.
 */
#include "tests/hosts/X11TestWindow.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quor::hosttest {

X11TestWindow::X11TestWindow(int width, int height)
    : display(XOpenDisplay(nullptr)), width(width), height(height) {
    if (display == nullptr) {
        return;
    }
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                 BlackPixel(display, screen));
    // Selected before mapping: otherwise the MapNotify that the loop below waits for would not be
    // delivered.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event{}; event.type != MapNotify;) {
        XNextEvent(display, &event);
    }
}

X11TestWindow::~X11TestWindow() {
    if (display != nullptr) {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
}

void X11TestWindow::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

std::vector<unsigned long> X11TestWindow::children() {
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> found;
    if (XQueryTree(display, window, &root, &parent, &list, &count) != 0) {
        found.assign(list, list + count);
        XFree(list);
    }
    return found;
}

X11TestWindow::Size X11TestWindow::childSize() {
    const std::vector<unsigned long> inside = children();
    XWindowAttributes attributes{};
    // The count is tested first, so inside[0] is read only when there is exactly one child.
    if (inside.size() != 1 || XGetWindowAttributes(display, inside[0], &attributes) == 0) {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

bool X11TestWindow::childIsViewable() {
    const std::vector<unsigned long> inside = children();
    XWindowAttributes attributes{};
    return inside.size() == 1 && XGetWindowAttributes(display, inside[0], &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

std::vector<std::uint32_t> X11TestWindow::screenshot() {
    XSync(display, False);
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
        }
    }
    // Frees the pixel data along with the image structure.
    XDestroyImage(image);
    return pixels;
}

bool X11TestWindow::click(int x, int y) const {
    return xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
}

bool X11TestWindow::xdotool(const std::string& arguments) {
    // A nonzero exit status, as when the shell finds no xdotool, answers false.
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

bool tickUntil(const std::function<void()>& tick, const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        tick();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more, since the condition may have come true during the last sleep. The default
    // 300 rounds sleep for about 3 seconds in total.
    return done();
}

} // namespace quor::hosttest
