#include "gui/X11ChildWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quor::gui {

namespace {

// While the kit talks to its display, errors on that display are noted here
// rather than going to Xlib's process-wide handler, whose default ends the
// host. Traps nest (a present inside a pump); an error is noted by the
// innermost trap of its display. Errors on other connections (the host's)
// go to the handler the outermost trap displaced, as if we were not there.
// Xlib reports an error when it reads the reply or event stream, which the
// kit does only inside a trap, so none of ours escapes.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display)
        : display(display), outer(innermost), previous(XSetErrorHandler(&ErrorTrap::handle)) {
        innermost = this;
    }
    ~ErrorTrap() {
        XSetErrorHandler(previous);
        innermost = outer;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool caught() const { return failed; }

private:
    static int handle(Display* display, XErrorEvent* error) {
        ErrorTrap* outermost = nullptr;
        for (ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer) {
            if (trap->display == display) {
                trap->failed = true;
                return 0;
            }
            outermost = trap;
        }
        if (outermost == nullptr || outermost->previous == nullptr) {
            return 0;
        }
        return outermost->previous(display, error);
    }

    static inline ErrorTrap* innermost = nullptr;
    Display* display;
    ErrorTrap* outer;
    XErrorHandler previous;
    bool failed = false;
};

// Bits per pixel of a ZPixmap image of `depth` on this display; 0 if the
// display has no such format.
int bitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) {
            bits = formats[i].bits_per_pixel;
        }
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    return bits;
}

// A true-colour visual whose pixels are whole 32-bit words: the frame's
// pixels then go across one for one.
bool suits(Display* display, const Visual* visual, int depth) {
    return visual != nullptr && visual->c_class == TrueColor && depth >= 24 && depth <= 32 &&
           bitsPerPixel(display, depth) == 32;
}

// An 8-bit channel value at the nearest level of a (contiguous) visual mask,
// so that 0 and 255 stay black and full whatever the channel's width.
std::uint32_t scaleInto(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = mask >> shift;
    return static_cast<std::uint32_t>((value * top + 127u) / 255u) << shift;
}

unsigned modifiers(unsigned state) {
    unsigned buttons = 0;
    if ((state & ShiftMask) != 0) {
        buttons |= kShift;
    }
    if ((state & ControlMask) != 0) {
        buttons |= kControl;
    }
    if ((state & Mod1Mask) != 0) {
        buttons |= kAlt;
    }
    return buttons;
}

unsigned heldButtons(unsigned state) {
    unsigned buttons = 0;
    if ((state & Button1Mask) != 0) {
        buttons |= kLButton;
    }
    if ((state & Button2Mask) != 0) {
        buttons |= kMButton;
    }
    if ((state & Button3Mask) != 0) {
        buttons |= kRButton;
    }
    return buttons;
}

// The kit's button for an X button number; 0 for the wheel and the rest.
unsigned pressButton(unsigned button) {
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

} // namespace

std::uint32_t X11ChildWindow::PixelLayout::convert(std::uint32_t pixel) const {
    if (redMask == 0xFF0000u && greenMask == 0xFF00u && blueMask == 0xFFu) {
        return (pixel & 0xFFFFFFu) | opaqueBits;
    }
    return scaleInto((pixel >> 16) & 0xFFu, redMask) | scaleInto((pixel >> 8) & 0xFFu, greenMask) |
           scaleInto(pixel & 0xFFu, blueMask) | opaqueBits;
}

void X11ChildWindow::DisplayCloser::operator()(_XDisplay* display) const {
    XCloseDisplay(display);
}

std::unique_ptr<X11ChildWindow> X11ChildWindow::open(CFrame& frame, void* parent) {
    const auto parentId = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (parentId == 0 || frame.getFrameBounds().isEmpty()) {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<X11ChildWindow> window(new X11ChildWindow(frame, display));
    if (!window->create(parentId)) {
        return nullptr;
    }
    frame.setPlatformWindow(window.get());
    window->attached = true;
    return window;
}

X11ChildWindow::X11ChildWindow(CFrame& frame, _XDisplay* display)
    : frame(SharedPointer<CFrame>::share(&frame)), display(display) {}

X11ChildWindow::~X11ChildWindow() {
    if (attached) {
        frame->setPlatformWindow(nullptr);
    }
    Display* connection = display.get();
    ErrorTrap trap(connection);
    dropImage();
    if (gc != nullptr) {
        XFreeGC(connection, gc);
    }
    if (window != 0) {
        XDestroyWindow(connection, window);
    }
    if (colormap != 0) {
        XFreeColormap(connection, colormap);
    }
    // Closing waits for the server to take every request above, so an error
    // they cause (a window the host destroyed already) still meets the trap.
    display.reset();
}

bool X11ChildWindow::create(unsigned long parent) {
    Display* connection = display.get();
    ErrorTrap trap(connection);
    XWindowAttributes parentAttributes{};
    if (XGetWindowAttributes(connection, parent, &parentAttributes) == 0 || trap.caught()) {
        return false;
    }
    Visual* visual = parentAttributes.visual;
    depth = parentAttributes.depth;
    // A parent of another kind of visual (a palette, 16-bit pixels) gets a
    // child of a 24-bit true-colour visual, which needs its own colormap.
    const bool sameVisual = suits(connection, visual, depth);
    if (!sameVisual) {
        XVisualInfo info{};
        const int screen = XScreenNumberOfScreen(parentAttributes.screen);
        if (XMatchVisualInfo(connection, screen, 24, TrueColor, &info) == 0 ||
            !suits(connection, info.visual, 24)) {
            return false;
        }
        visual = info.visual;
        depth = 24;
    }

    XSetWindowAttributes attributes{};
    // No background: the server leaves exposed areas alone until we put the
    // picture there, so nothing flickers.
    attributes.background_pixmap = None;
    // Needed whenever the depth differs from the parent's; harmless otherwise.
    attributes.border_pixel = 0;
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | StructureNotifyMask;
    unsigned long valueMask = CWBackPixmap | CWBorderPixel | CWEventMask;
    if (!sameVisual) {
        colormap = XCreateColormap(connection, RootWindowOfScreen(parentAttributes.screen), visual,
                                   AllocNone);
        attributes.colormap = colormap;
        valueMask |= CWColormap;
    }
    const int width = frame->getFrameBounds().width();
    const int height = frame->getFrameBounds().height();
    window = XCreateWindow(connection, parent, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, depth, InputOutput, visual, valueMask,
                           &attributes);
    gc = XCreateGC(connection, window, 0, nullptr);
    this->visual = visual;
    if (!makeImage(width, height)) {
        return false;
    }
    layout.redMask = static_cast<std::uint32_t>(visual->red_mask);
    layout.greenMask = static_cast<std::uint32_t>(visual->green_mask);
    layout.blueMask = static_cast<std::uint32_t>(visual->blue_mask);
    const std::uint32_t depthBits = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1u;
    layout.opaqueBits = depthBits & ~(layout.redMask | layout.greenMask | layout.blueMask);
    mirror(frame->getPixelBuffer(), frame->getFrameBounds());

    XMapWindow(connection, window);
    XSync(connection, False);
    windowUsable = !trap.caught();
    return windowUsable;
}

bool X11ChildWindow::makeImage(int width, int height) {
    dropImage();
    imagePixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    image =
        XCreateImage(display.get(), static_cast<Visual*>(visual), static_cast<unsigned>(depth),
                     ZPixmap, 0, reinterpret_cast<char*>(imagePixels.data()),
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr || image->bits_per_pixel != 32) {
        return false;
    }
    // The words are written in this machine's order; Xlib swaps them for a
    // server of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return true;
}

void X11ChildWindow::dropImage() {
    if (image != nullptr) {
        // The pixels are ours, not Xlib's to free.
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }
}

bool X11ChildWindow::showFrame(CFrame& next) {
    const CRect bounds = next.getFrameBounds();
    if (!windowUsable || bounds.isEmpty()) {
        return false;
    }
    Display* connection = display.get();
    ErrorTrap trap(connection);
    if (!makeImage(bounds.width(), bounds.height())) {
        windowUsable = false;
        return false;
    }
    if (attached) {
        frame->setPlatformWindow(nullptr);
    }
    frame = SharedPointer<CFrame>::share(&next);
    frame->setPlatformWindow(this);
    attached = true;
    XResizeWindow(connection, window, static_cast<unsigned>(bounds.width()),
                  static_cast<unsigned>(bounds.height()));
    mirror(frame->getPixelBuffer(), bounds);
    show(bounds);
    XSync(connection, False);
    windowUsable = windowUsable && !trap.caught();
    return windowUsable;
}

void X11ChildWindow::presentPixels(const CPixelBuffer& pixels, const CRect& area) {
    mirror(pixels, area);
    show(area);
}

void* X11ChildWindow::nativeHandle() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

void X11ChildWindow::pump() {
    for (;;) {
        XEvent event;
        {
            ErrorTrap trap(display.get());
            const bool pending = XPending(display.get()) > 0;
            if (pending) {
                XNextEvent(display.get(), &event);
            }
            if (trap.caught()) {
                windowUsable = false;
            }
            if (!pending) {
                break;
            }
        }
        handleEvent(event);
    }
    frame->idle();
}

void X11ChildWindow::handleEvent(const XEvent& event) {
    if (window == 0 || event.xany.window != window) {
        return;
    }
    switch (event.type) {
    case Expose: {
        const XExposeEvent& expose = event.xexpose;
        show({expose.x, expose.y, expose.x + expose.width, expose.y + expose.height});
        break;
    }
    case ButtonPress: {
        const XButtonEvent& press = event.xbutton;
        const CPoint where{press.x, press.y};
        // Buttons 4 and 5 are the wheel, one notch per press; 4 turns away
        // from the user.
        if (press.button == Button4 || press.button == Button5) {
            frame->onWheel(where, press.button == Button4 ? 1.0f : -1.0f, modifiers(press.state));
        } else if (const unsigned button = pressButton(press.button); button != 0) {
            frame->onMouseDown(where, button | modifiers(press.state));
        }
        break;
    }
    case ButtonRelease: {
        const XButtonEvent& release = event.xbutton;
        if (const unsigned button = pressButton(release.button); button != 0) {
            frame->onMouseUp({release.x, release.y}, button | modifiers(release.state));
        }
        break;
    }
    case MotionNotify: {
        // The server grabs the pointer for us from a press in the window to
        // its release, so a drag keeps coming here (in our coordinates, past
        // the edges too) wherever the pointer goes.
        const XMotionEvent& motion = event.xmotion;
        if (const unsigned held = heldButtons(motion.state); held != 0) {
            frame->onMouseMoved({motion.x, motion.y}, held | modifiers(motion.state));
        }
        break;
    }
    case DestroyNotify:
        // Taken down with the host's window: nothing of it is ours to free.
        window = 0;
        windowUsable = false;
        break;
    default:
        break;
    }
}

void X11ChildWindow::mirror(const CPixelBuffer& pixels, const CRect& area) {
    const CRect inside = area.intersection(frame->getFrameBounds()).intersection(pixels.bounds());
    if (image == nullptr || inside.isEmpty()) {
        return;
    }
    const auto stride = static_cast<std::size_t>(image->width);
    for (int y = inside.top; y < inside.bottom; ++y) {
        const std::uint32_t* source = pixels.row(y);
        std::uint32_t* target = imagePixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = inside.left; x < inside.right; ++x) {
            target[x] = layout.convert(source[x]);
        }
    }
}

void X11ChildWindow::show(const CRect& area) {
    const CRect inside = area.intersection(frame->getFrameBounds());
    if (!windowUsable || inside.isEmpty()) {
        return;
    }
    ErrorTrap trap(display.get());
    XPutImage(display.get(), window, gc, image, inside.left, inside.top, inside.left, inside.top,
              static_cast<unsigned>(inside.width()), static_cast<unsigned>(inside.height()));
    XFlush(display.get());
    if (trap.caught()) {
        windowUsable = false;
    }
}

} // namespace quor::gui
