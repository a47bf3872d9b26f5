#pragma once

#include "format/EditorWindowHost.h"
#include "vst3/Vst3Abi.h"
#include "vst3/Vst3RefCount.h"

#include "gui/UiScale.h"

#include <memory>
#include <optional>

namespace quor::vst3 {

class Vst3Controller;
class Vst3WindowsTimer;

// The editor as a VST 3 host embeds it: the controller's panel, 600 x 375 at
// 1x and sized only by the host's content scale factor (the art size at or
// below it; a host that gives none leaves it to the window's display on
// Windows), in a child of the host's window ("X11EmbedWindowID" on
// Linux, "HWND" on Windows). The kit has no thread or timer of its own; its
// heartbeat is a timer: on Linux the host's run loop (IRunLoop, offered by
// the frame or the host context), on Windows one on the UI thread's message
// loop. Each tick shows what changed and lets the window handle its input.
//
// The view holds a reference to its controller, so the panel outlives it.
//
// Threads: every call is on the host's main thread, the editor's.
class Vst3View final : public IPlugView, public ITimerHandler, public IPlugViewContentScaleSupport {
public:
    static constexpr TimerInterval kTimerPeriodMs = EditorWindowHost::kTickMs;

    explicit Vst3View(Vst3Controller& controller);
    Vst3View(const Vst3View&) = delete;
    Vst3View& operator=(const Vst3View&) = delete;

    // FUnknown [any thread]
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPlugView [main thread]
    tresult isPlatformTypeSupported(FIDString type) override;
    // Opens the panel in a child of `parent`; refused without a heartbeat.
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult getSize(ViewRect* size) override;
    // Only the size it has.
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;
    tresult setFrame(IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(ViewRect* rect) override;

    // ITimerHandler [main thread]
    void onTimer() override;

    // IPlugViewContentScaleSupport [main thread] Takes the art size for the
    // factor; while attached, the view asks the frame to resize to it.
    tresult setContentScaleFactor(ScaleFactor factor) override;

private:
    ~Vst3View();
    tresult open(void* parent, FIDString type);
    bool startHeartbeat();
    void stopHeartbeat();
    void close();
    ViewRect panelRect() const;
    void resized();

    RefCount refs;
    Vst3Controller& controller;
    IPlugFrame* plugFrame = nullptr;
    std::unique_ptr<EditorWindowHost> editorWindow;
    // The host's scale, once it gave one: it stands over the display's.
    std::optional<gui::UiScale> hostScale;
#ifdef _WIN32
    std::unique_ptr<Vst3WindowsTimer> timer;
#else
    IRunLoop* runLoop = nullptr;
#endif
};

} // namespace quor::vst3
