#include "format/EditorWindowHost.h"

#include "editor/EditorPanel.h"
#include "gui/PlatformWindowFactory.h"

#ifdef _WIN32
#include <ole2.h>
#endif

namespace quor {

namespace {

// Cleared however the scope ends, so that one failed tick stops none after it.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

} // namespace

bool EditorWindowHost::open(void* parentWindow) {
    if (parentWindow == nullptr || frame) {
        return false;
    }
#ifdef _WIN32
    // The kit's window may need COM on this thread, as hosts' editors expect.
    comInitialised = SUCCEEDED(OleInitialize(nullptr));
#endif
    // The host sized its window for the panel at this scale.
    const gui::UiScale told = panel.getScale();
    if (!scaleFromHost) {
        // Known from the host's window before anything is built, so that the
        // panel is built once, at the size it is shown at.
        const double display = gui::displayScaleOf(parentWindow);
        if (display > 0.0) {
            panel.setScale(gui::uiScaleFor(display));
        }
    }
    try {
        frame = panel.open();
        window = gui::createPlatformWindow(*frame, parentWindow);
    } catch (...) {
        close();
        throw;
    }
    if (!window) {
        close();
        return false;
    }
    parent = parentWindow;
    if (panel.getScale() != told) {
        tellSize();
    }
    return true;
}

void EditorWindowHost::close() {
    if (frame) {
        panel.closing();
        window.reset();
        frame.reset();
        panel.closed();
    }
    // Also a window left holding the old frame of a rebuild that failed.
    window.reset();
    parent = nullptr;
    rebuildPending = false;
#ifdef _WIN32
    if (comInitialised) {
        OleUninitialize();
        comInitialised = false;
    }
#endif
}

void EditorWindowHost::tick() {
    if (!frame || inTick) {
        return;
    }
    const FlagScope scope(inTick);
    {
        // Our own reference: the frame outlives this part whatever it does.
        const gui::SharedPointer<gui::CFrame> current = frame;
        panel.applyPosted();
        if (window) {
            window->pump();
        }
    }
    followDisplay();
    // Here, with no view of the old frame on the stack any more.
    if (rebuildPending && frame) {
        rebuildPending = false;
        rebuild(pendingScale);
    }
}

void EditorWindowHost::setScale(gui::UiScale scale) {
    scaleFromHost = true;
    if (!frame) {
        panel.setScale(scale);
        return;
    }
    if (inTick) {
        pendingScale = scale;
        rebuildPending = true;
        return;
    }
    if (scale != panel.getScale()) {
        rebuild(scale);
    }
}

gui::UiScale EditorWindowHost::scale() const {
    return panel.getScale();
}

int EditorWindowHost::width() const {
    return panel.width();
}

int EditorWindowHost::height() const {
    return panel.height();
}

void EditorWindowHost::followDisplay() {
    if (scaleFromHost || !window) {
        return;
    }
    const double display = window->displayScale();
    if (display <= 0.0) {
        return;
    }
    const gui::UiScale wanted = gui::uiScaleFor(display);
    if (wanted != panel.getScale()) {
        pendingScale = wanted;
        rebuildPending = true;
    }
}

void EditorWindowHost::rebuild(gui::UiScale scale) {
    if (scale == panel.getScale()) {
        return;
    }
    // The window keeps showing the old frame until it has the new one.
    panel.closing();
    frame.reset();
    panel.closed();
    panel.setScale(scale);
    try {
        frame = panel.open();
        if (!gui::showInWindow(window, *frame, parent)) {
            close();
            return;
        }
    } catch (...) {
        close();
        throw;
    }
    tellSize();
}

void EditorWindowHost::tellSize() const {
    if (resized) {
        resized(panel.width(), panel.height());
    }
}

} // namespace quor
