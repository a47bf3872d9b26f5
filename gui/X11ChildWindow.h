#pragma once

#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"

#include <cstdint>
#include <memory>
#include <vector>

// Xlib's own types, declared here so that its macros (None, Bool, Status...)
// stay out of every file that includes this one.
struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace quor::gui {

// A frame's window on X11: a child of the host's window on a display
// connection of its own, so that the host's connection and event loop are
// left alone. The frame's picture is mirrored in an XImage in the window's
// pixel layout; presenting converts the redrawn area into it and sends it,
// an expose sends the mirrored part again. Pointer input reaches the window's
// connection and is handed to the frame at each pump, as are exposes.
//
// Failed requests (a host that destroyed its window before closing the
// editor) are caught on our connection instead of ending the process; the
// window then stops drawing and the frame goes on without it.
class X11ChildWindow final : public PlatformWindow {
public:
    // [UI thread] `parent` carries the host's Window id. Null without a
    // display, for a zero or missing parent, or for a parent whose screen has
    // no true-colour visual with 32-bit pixels.
    static std::unique_ptr<X11ChildWindow> open(CFrame& frame, void* parent);
    // [UI thread] Detaches from the frame, destroys the window and closes the
    // connection.
    ~X11ChildWindow() override;

    // [UI thread]
    void presentPixels(const CPixelBuffer& pixels, const CRect& area) override;
    // [UI thread]
    void pump() override;
    // [UI thread] The window's X11 id.
    void* nativeHandle() const override;
    // [UI thread] Shows `frame` in the same window, resized to it, so the id
    // a host embedded stays good.
    bool showFrame(CFrame& frame) override;

private:
    // How a 0xFFRRGGBB pixel becomes one of the window's visual.
    struct PixelLayout {
        std::uint32_t redMask = 0;
        std::uint32_t greenMask = 0;
        std::uint32_t blueMask = 0;
        // Bits of the depth outside the colour masks: a 32-bit visual's
        // alpha, set so that a compositor shows the window opaque.
        std::uint32_t opaqueBits = 0;
        std::uint32_t convert(std::uint32_t pixel) const;
    };
    struct DisplayCloser {
        void operator()(_XDisplay* display) const;
    };

    X11ChildWindow(CFrame& frame, _XDisplay* display);
    bool create(unsigned long parent);
    // The mirror image at a size, in place of any earlier one.
    bool makeImage(int width, int height);
    void dropImage();
    void handleEvent(const _XEvent& event);
    void mirror(const CPixelBuffer& pixels, const CRect& area);
    void show(const CRect& area);

    SharedPointer<CFrame> frame;
    std::unique_ptr<_XDisplay, DisplayCloser> display;
    unsigned long window = 0;
    unsigned long colormap = 0;
    _XGC* gc = nullptr;
    _XImage* image = nullptr;
    std::vector<std::uint32_t> imagePixels;
    PixelLayout layout;
    // The window's Visual (Xlib's type has no name to declare) and depth,
    // for the image of a frame shown later.
    void* visual = nullptr;
    int depth = 0;
    // Cleared when the window is destroyed under us or a request fails.
    bool windowUsable = false;
    bool attached = false;
};

} // namespace quor::gui
