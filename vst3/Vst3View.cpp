/*
 * Embeds the editor panel in the host's window and keeps it ticking through a host-driven timer.
 * Attaching checks the request, starts the heartbeat and then opens the window; removal, failure
 * and destruction all go through one close routine that undoes both. Every size answer is computed
 * from the controller's panel, so the view stores none itself. The frame and, on Linux, the run
 * loop are held by counted references that this code must give back.
 */
#include "vst3/Vst3View.h"

#include "editor/EditorPanel.h"
#include "vst3/Vst3Controller.h"

#include <cmath>
#include <cstring>

#ifdef _WIN32
#include "vst3/Vst3WindowsTimer.h"
#endif

namespace quor::vst3 {

namespace {

#ifdef _WIN32
constexpr const char* kPlatformType = kPlatformTypeHWND;
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

#ifndef _WIN32
// The run loop `unknown` offers, with a reference; null if none.
IRunLoop* runLoopOf(FUnknown* unknown) {
    void* found = nullptr;
    if (unknown == nullptr || unknown->queryInterface(IRunLoop::iid.data(), &found) != kResultOk) {
        return nullptr;
    }
    return static_cast<IRunLoop*>(found);
}
#endif

} // namespace

Vst3View::Vst3View(Vst3Controller& owner) : controller(owner) {
    controller.addRef();
}

Vst3View::~Vst3View() {
    // The order matters: the timer and the window go first, while the panel they work on still
    // exists. The controller is released last because that may destroy it, and viewClosed still
    // needs it.
    close();
    setFrame(nullptr);
    controller.viewClosed(this);
    controller.release();
}

// --- FUnknown -----------------------------------------------------------------------

tresult Vst3View::queryInterface(const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // FUnknown is answered apart from the rest, through the IPlugView base, so each query for it
    // yields the same pointer.
    if (uidEquals(requested, FUnknown::iid)) {
        *obj = static_cast<IPlugView*>(this);
        addRef();
        return kResultOk;
    }
    if (offerInterface<IPlugView>(requested, this, obj) ||
        offerInterface<ITimerHandler>(requested, this, obj) ||
        offerInterface<IPlugViewContentScaleSupport>(requested, this, obj)) {
        return kResultOk;
    }
    return kNoInterface;
}

uint32 Vst3View::addRef() {
    return refs.add();
}

uint32 Vst3View::release() {
    // The count is kept in a local because `refs` is gone once the object deletes itself.
    const uint32 left = refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

// --- IPlugView ------------------------------------------------------------------------

tresult Vst3View::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult Vst3View::attached(void* parent, FIDString type) {
    try {
        return open(parent, type);
    } catch (...) {
        // No exception may cross into the host, and a throw can come after the heartbeat has
        // started, so whatever was set up is undone here.
        close();
        return kInternalError;
    }
}

tresult Vst3View::open(void* parent, FIDString type) {
    EditorPanel* panel = controller.editorPanel();
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue || panel == nullptr) {
        return kInvalidArgument;
    }
    // A second attach leaves the window already open untouched.
    if (editorWindow) {
        return kResultFalse;
    }
    if (!startHeartbeat()) {
        return kResultFalse;
    }
    editorWindow = std::make_unique<EditorWindowHost>(*panel, [this](int, int) { resized(); });
    // A scale the host gave before attaching is applied ahead of opening.
    if (hostScale) {
        editorWindow->setScale(*hostScale);
    }
    // On Linux the X11 Window id travels in the pointer, as the kit takes it.
    if (!editorWindow->open(parent)) {
        close();
        return kResultFalse;
    }
    return kResultOk;
}

tresult Vst3View::removed() {
    if (!editorWindow) {
        return kResultFalse;
    }
    close();
    return kResultOk;
}

void Vst3View::close() {
    // The heartbeat stops before the window it ticks is destroyed. Both steps do nothing when
    // already done, so calling this twice is harmless.
    stopHeartbeat();
    editorWindow.reset();
}

bool Vst3View::startHeartbeat() {
#ifdef _WIN32
    timer = std::make_unique<Vst3WindowsTimer>(*this, static_cast<unsigned>(kTimerPeriodMs));
    if (!timer->isRunning()) {
        stopHeartbeat();
        return false;
    }
    return true;
#else
    // The frame is asked first and the host context only if it has no run loop. The reference
    // gained is kept until stopHeartbeat.
    runLoop = runLoopOf(plugFrame);
    if (runLoop == nullptr) {
        runLoop = runLoopOf(controller.hostContext());
    }
    if (runLoop == nullptr) {
        return false;
    }
    if (runLoop->registerTimer(this, kTimerPeriodMs) != kResultOk) {
        stopHeartbeat();
        return false;
    }
    return true;
#endif
}

void Vst3View::stopHeartbeat() {
#ifdef _WIN32
    timer.reset();
#else
    if (runLoop != nullptr) {
        runLoop->unregisterTimer(this);
        runLoop->release();
        runLoop = nullptr;
    }
#endif
}

tresult Vst3View::onWheel(float /*distance*/) {
    return kResultFalse;
}

tresult Vst3View::onKeyDown(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
    return kResultFalse;
}

tresult Vst3View::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
    return kResultFalse;
}

ViewRect Vst3View::panelRect() const {
    const EditorPanel* panel = controller.editorPanel();
    return panel != nullptr ? ViewRect{0, 0, panel->width(), panel->height()} : ViewRect{};
}

tresult Vst3View::getSize(ViewRect* size) {
    if (size == nullptr) {
        return kInvalidArgument;
    }
    *size = panelRect();
    return kResultOk;
}

tresult Vst3View::onSize(ViewRect* newSize) {
    if (newSize == nullptr) {
        return kInvalidArgument;
    }
    // Only the extents are compared, not the position: with a 600 x 375 panel, {10, 20, 610, 395}
    // matches.
    const ViewRect own = panelRect();
    const bool same =
        newSize->right - newSize->left == own.right && newSize->bottom - newSize->top == own.bottom;
    return same ? kResultOk : kResultFalse;
}

tresult Vst3View::onFocus(TBool /*state*/) {
    return kResultOk;
}

tresult Vst3View::setFrame(IPlugFrame* newFrame) {
    if (newFrame == plugFrame) {
        return kResultOk;
    }
    // The new frame is held before the old one is let go.
    if (newFrame != nullptr) {
        newFrame->addRef();
    }
    if (plugFrame != nullptr) {
        plugFrame->release();
    }
    plugFrame = newFrame;
    return kResultOk;
}

tresult Vst3View::canResize() {
    return kResultFalse;
}

tresult Vst3View::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) {
        return kInvalidArgument;
    }
    const ViewRect own = panelRect();
    // The top left corner stays and the rest is overwritten: for a 600 x 375 panel, {10, 20, 900,
    // 700} becomes {10, 20, 610, 395}.
    rect->right = rect->left + own.right;
    rect->bottom = rect->top + own.bottom;
    return kResultTrue;
}

void Vst3View::resized() {
    if (plugFrame != nullptr) {
        ViewRect size = panelRect();
        plugFrame->resizeView(this, &size);
    }
}

// --- IPlugViewContentScaleSupport ---------------------------------------------------

tresult Vst3View::setContentScaleFactor(ScaleFactor factor) {
    EditorPanel* panel = controller.editorPanel();
    if (panel == nullptr || !std::isfinite(factor) || factor <= 0.0f) {
        return kResultFalse;
    }
    const gui::UiScale scale = gui::uiScaleFor(factor);
    // Remembered even with no window open, since open() applies it to each window it creates.
    hostScale = scale;
    try {
        if (editorWindow) {
            editorWindow->setScale(scale);
        } else {
            panel->setScale(scale);
        }
    } catch (...) {
        close();
        return kInternalError;
    }
    return kResultTrue;
}

// --- ITimerHandler --------------------------------------------------------------------

void Vst3View::onTimer() {
    // The heartbeat starts before the window exists, so a tick may find none.
    if (!editorWindow) {
        return;
    }
    try {
        // A reference of our own, should a listener make the host release
        // the view during the tick.
        addRef();
        // The destructor gives the reference back even if the tick throws. That may delete the
        // view, so no member may be used after this scope.
        struct Release {
            Vst3View& view;
            ~Release() { view.release(); }
        } const release{*this};
        editorWindow->tick();
    } catch (...) {
    }
}

} // namespace quor::vst3
