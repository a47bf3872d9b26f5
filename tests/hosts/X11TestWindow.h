#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) would break
// the headers of whoever includes it.
struct _XDisplay;

namespace quor::hosttest {

// A mapped top-level window of the test's own on its own display connection,
// as the parent a host hands an editor, and what a test does with it: look
// at its pixels, click into it through the X server as a user does, wait.
// [main thread] throughout.
class X11TestWindow {
public:
    using Size = std::pair<int, int>;

    X11TestWindow(int width, int height);
    ~X11TestWindow();
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // False without a display (not run under xvfb-run).
    bool ok() const { return display != nullptr; }
    // The test's own connection, for what a test asks of X beyond these.
    _XDisplay* connection() const { return display; }
    unsigned long id() const { return window; }
    void* handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

    void resize(int width, int height);
    // The windows embedded in this one, once the server has seen every request.
    std::vector<unsigned long> children();
    // The one embedded window's size; 0 × 0 unless there is exactly one.
    Size childSize();
    // Whether the one embedded window is mapped and every window above it.
    bool childIsViewable();
    // The window's pixels on the server, 0xRRGGBB row by row, at its size
    // (children included); empty if the server gives none.
    std::vector<std::uint32_t> screenshot();

    // A left click at a place in the window, through the X server (xdotool).
    bool click(int x, int y) const;
    static bool xdotool(const std::string& arguments);

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    int width = 0;
    int height = 0;
};

// Ticks as a host does, a round every 10 ms, until `done` holds or the rounds
// run out; answers `done`.
bool tickUntil(const std::function<void()>& tick, const std::function<bool()>& done,
               int rounds = 300);

} // namespace quor::hosttest
