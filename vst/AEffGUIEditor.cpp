#include "vst/AEffGUIEditor.h"

#include "gui/PlatformWindowFactory.h"

#include <utility>

#ifdef _WIN32
#include <ole2.h>
#endif

namespace quor {

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect)
    : AEffEditor(effect), uiThread(std::this_thread::get_id()) {
#ifdef _WIN32
    // Only a successful initialisation is balanced: a thread already in
    // another apartment mode answers RPC_E_CHANGED_MODE and must not be
    // uninitialised by us.
    comInitialised = SUCCEEDED(OleInitialize(nullptr));
#endif
}

AEffGUIEditor::~AEffGUIEditor() {
    window.reset();
    frame.reset();
#ifdef _WIN32
    if (comInitialised) {
        OleUninitialize();
    }
#endif
}

bool AEffGUIEditor::getRect(vst::ERect** answer) {
    if (answer == nullptr) {
        return false;
    }
    *answer = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    recordUiThread();
    parentWindow = parent;
    return true;
}

void AEffGUIEditor::close() {
    if (inIdle) {
        closedWindow = std::move(window);
    }
    window.reset();
    frame.reset();
}

void AEffGUIEditor::idle() {
    recordUiThread();
    if (inIdle || !frame) {
        return;
    }
    // Cleared however the call ends: a host entry that caught an exception
    // must not leave the editor believing it is still idling.
    struct IdleScope {
        AEffGUIEditor& editor;
        explicit IdleScope(AEffGUIEditor& editor) : editor(editor) { editor.inIdle = true; }
        ~IdleScope() {
            editor.closedWindow.reset();
            editor.inIdle = false;
        }
    } scope(*this);
    // Our own reference: the frame outlives this call even if the derived
    // class closes the window from inside it.
    const gui::SharedPointer<gui::CFrame> current = frame;
    idleWork();
    if (window) {
        window->pump();
    } else if (frame) {
        frame->idle();
    }
}

bool AEffGUIEditor::isUiThread() const {
    return std::this_thread::get_id() == uiThread.load(std::memory_order_relaxed);
}

void AEffGUIEditor::showFrame(gui::SharedPointer<gui::CFrame> newFrame) {
    window.reset();
    frame = std::move(newFrame);
    if (frame) {
        window = gui::createPlatformWindow(*frame, parentWindow);
    }
}

void AEffGUIEditor::replaceFrame(gui::SharedPointer<gui::CFrame> newFrame) {
    frame = std::move(newFrame);
    if (frame && window) {
        gui::showInWindow(window, *frame, parentWindow);
    }
}

double AEffGUIEditor::parentDisplayScale(void* parent) const {
    return gui::displayScaleOf(parent);
}

double AEffGUIEditor::windowDisplayScale() const {
    return window ? window->displayScale() : 0.0;
}

void AEffGUIEditor::recordUiThread() {
    uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

} // namespace quor
