#pragma once

#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"
#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

#include <atomic>
#include <memory>
#include <thread>

namespace quor {

// The base of an editor drawn with the widget kit: it answers the host's
// window requests with a frame shown in a child of the host's window (or, for
// a null parent, kept offscreen, which tests and picture tools use), and
// turns the host's idle calls into the kit's only heartbeat.
//
// Threads: the host creates the editor, opens, idles and closes it on its
// user-interface thread, and the kit's views live on that thread alone. The
// editor remembers which thread that is (the one that built it, and then the
// one that last opened or idled it), so that a derived class can tell a call
// from that thread from one that the host made on another (setParameter from
// automation or the audio thread) and hand the latter over at the next idle.
class AEffGUIEditor : public AEffEditor {
public:
    // [UI thread] On Windows, also initialises COM for the thread, as the
    // kit's window may need it.
    explicit AEffGUIEditor(AudioEffect* effect);
    // [UI thread] A derived class closes its window before this runs.
    ~AEffGUIEditor() override;

    // [UI thread] The size rectangle, valid from construction on; it stays
    // where it is, so the host may keep the pointer.
    bool getRect(vst::ERect** rect) override;
    // [UI thread] Records the parent window and this thread as the UI
    // thread. A derived class builds its frame and hands it to showFrame.
    bool open(void* parent) override;
    // [UI thread] Destroys the platform window and lets go of the frame.
    void close() override;
    // [UI thread] Runs the derived class's idle work, then has the platform
    // window handle its input and the frame redraw what changed. A nested
    // call (a host that idles the editor from inside one of our callbacks)
    // returns at once.
    void idle() override;

    // [UI thread] The open window's frame, or null while closed.
    gui::CFrame* getFrame() const { return frame.get(); }
    // [UI thread] The parent given to the last open.
    void* getParentWindow() const { return parentWindow; }
    // [any thread] Whether the caller runs on the thread that owns the views.
    bool isUiThread() const;

protected:
    // [UI thread] Makes `newFrame` the window's content: the frame takes a
    // child of the parent window given to open, or stays offscreen when there
    // is no parent (null) or no display.
    void showFrame(gui::SharedPointer<gui::CFrame> newFrame);
    // [UI thread] While open: lets go of the frame, which the window keeps
    // showing until replaceFrame gives it the next one.
    void releaseFrame() { frame.reset(); }
    // [UI thread] Makes `newFrame` the open window's content in place of the
    // one it showed, the window taking its size and keeping its handle where
    // the platform's window can (gui::showInWindow), else in a new child of
    // the parent. Offscreen, the frame alone is replaced.
    void replaceFrame(gui::SharedPointer<gui::CFrame> newFrame);
    // [UI thread] The factor the display of the host's window `parent` asks
    // for, before anything is built for it (gui::displayScaleOf); 0 where the
    // platform does not say. Virtual so that a test can be that display.
    virtual double parentDisplayScale(void* parent) const;
    // [UI thread] The same for the open window now, following it to another
    // monitor; 0 while closed or offscreen, or where the platform does not say.
    virtual double windowDisplayScale() const;
    // [UI thread] Work a derived class does at the start of every idle,
    // before the frame redraws; only while the window is open.
    virtual void idleWork() {}

    // Set by the derived class in its constructor.
    vst::ERect rect{};

private:
    void recordUiThread();

    void* parentWindow = nullptr;
    std::atomic<std::thread::id> uiThread;
    // Idle pacing: true while an idle runs, so that nested idles return.
    bool inIdle = false;
    gui::SharedPointer<gui::CFrame> frame;
    std::unique_ptr<gui::PlatformWindow> window;
    // A window closed from inside its own pump lives until the pump returns.
    std::unique_ptr<gui::PlatformWindow> closedWindow;
#ifdef _WIN32
    bool comInitialised = false;
#endif
};

} // namespace quor
