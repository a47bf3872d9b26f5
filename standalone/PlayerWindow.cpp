/*
 * Shows the editor panel in an X11 window of the player's own and keeps panel and session in step.
 * Edits in the panel go through Model straight into the session; changes in the session come back
 * through parameterChanged. The main loop drives it all by calling tick(), which runs the editor
 * and then drains the top-level window's events. TopLevel supplies the outer window, whose id the
 * editor is opened with.
 */
#include "standalone/PlayerWindow.h"

#include "gui/DesktopScale.h"
#include "standalone/PlayerError.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace quor {

// The panel's gestures applied to the session at once: the audio thread
// hears them from its next frame.
class PlayerWindow::Model final : public SessionEditorModel {
public:
    explicit Model(InstrumentSession& session) : SessionEditorModel(session), session(session) {}

    // Each value is applied as it arrives, so the start and end of a gesture need no work.
    void beginEdit(std::int32_t) override {}
    void performEdit(std::int32_t index, float value) override {
        // The index arrives as a plain signed number, so it is checked before the cast; one out of
        // range is dropped.
        if (index >= 0 && index < kNumParams) {
            session.setParameter(static_cast<ParameterIndex>(index), value);
        }
    }
    void endEdit(std::int32_t) override {}

private:
    InstrumentSession& session;
};

// A plain top-level window of a fixed size on a display connection of its
// own; the kit's child window draws inside it.
class PlayerWindow::TopLevel {
public:
    TopLevel(int width, int height, const std::string& title) {
        display = XOpenDisplay(nullptr);
        // Throwing here skips the destructor, which would otherwise use the null display.
        if (display == nullptr) {
            throw PlayerError(ExitCode::noDisplay,
                              "cannot open the editor window: no X display (try --no-gui)");
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        setTitle(title);
        setFixedSize(width, height);
        // Joining this protocol makes the window manager send a message when the user closes the
        // window. Without it the manager may simply cut the connection, and the player would get
        // no chance to save its state.
        deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteAtom, 1);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        // Sends the buffered requests now instead of waiting for the first XPending.
        XFlush(display);
    }
    ~TopLevel() {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    TopLevel(const TopLevel&) = delete;
    TopLevel& operator=(const TopLevel&) = delete;

    Window id() const { return window; }

    // Answers false once the window manager asked to close the window.
    bool handleEvents() {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending and
        // the main loop never stalls here.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // The type is tested first because the xclient member of the event union is valid only
            // for a ClientMessage.
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom) {
                return false;
            }
        }
        return true;
    }

private:
    void setTitle(const std::string& title) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(title.c_str());
        // The property has 8-bit items, so its length is in bytes, not characters: the dash in a
        // title counts as three.
        const int length = static_cast<int>(title.size());
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                        PropModeReplace, bytes, length);
        XChangeProperty(display, window, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, length);
        XClassHint hint{const_cast<char*>("quor"), const_cast<char*>("Quor")};
        XSetClassHint(display, window, &hint);
    }
    // Equal minimum and maximum sizes ask the window manager not to offer resizing. If the hints
    // cannot be allocated, the window still works, only without that request.
    void setFixedSize(int width, int height) {
        XSizeHints* hints = XAllocSizeHints();
        if (hints == nullptr) {
            return;
        }
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }

    Display* display = nullptr;
    Window window = 0;
    Atom deleteAtom = 0;
};

// Each part needs the one before: the panel takes the model, the outer window takes its size from
// the panel, and the editor opens inside that window.
PlayerWindow::PlayerWindow(InstrumentSession& session, const std::string& title)
    : session(session), model(std::make_unique<Model>(session)),
      panel(std::make_unique<EditorPanel>(*model, gui::DesktopScale::ofDesktop())),
      topLevel(std::make_unique<TopLevel>(panel->width(), panel->height(), title)),
      editor(std::make_unique<EditorWindowHost>(*panel)) {
    // The window id is a number passed in a pointer-sized argument, not an address to follow.
    if (!editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(topLevel->id())))) {
        throw PlayerError(ExitCode::noDisplay, "cannot open the editor in its window");
    }
    // Registered last, since a throw above skips the destructor, which is what clears the listener
    // again.
    session.setListener(this);
}

PlayerWindow::~PlayerWindow() {
    // Cleared first, so the session holds no pointer to this object while the rest is taken apart.
    // The editor is closed here, while the window around it still exists.
    session.setListener(nullptr);
    panel->silence();
    editor->close();
}

// False means the user asked to close the window, and the main loop then ends.
bool PlayerWindow::tick() {
    editor->tick();
    return topLevel->handleEvents();
}

unsigned long PlayerWindow::windowId() const {
    return topLevel->id();
}

// Can be called on the audio thread or off it. A parameter the instrument does not currently use
// is ignored, and the value is read back from the session rather than taken from the change.
void PlayerWindow::parameterChanged(ParameterIndex index, const Presentation::Change&,
                                    bool onAudioThread) {
    if (!session.instrument().isInUse(index)) {
        return;
    }
    const float value = session.value(index);
    // The audio thread only posts the value; the panel is asked whether it is open, and updated
    // directly, only off that thread.
    if (onAudioThread) {
        panel->postChange(index, value);
    } else if (panel->isOpen()) {
        panel->showChange(index, value);
    }
}

} // namespace quor
