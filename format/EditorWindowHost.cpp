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

bool EditorWindowHost::open(void* parent) {
    if (parent == nullptr || frame) {
        return false;
    }
#ifdef _WIN32
    // The kit's window may need COM on this thread, as hosts' editors expect.
    comInitialised = SUCCEEDED(OleInitialize(nullptr));
#endif
    try {
        frame = panel.open();
        window = gui::createPlatformWindow(*frame, parent);
    } catch (...) {
        close();
        throw;
    }
    if (!window) {
        close();
        return false;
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
    // Our own reference: the frame outlives this tick whatever it does.
    const gui::SharedPointer<gui::CFrame> current = frame;
    panel.applyPosted();
    if (window) {
        window->pump();
    }
}

} // namespace quor
