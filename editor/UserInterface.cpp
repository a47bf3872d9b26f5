#include "editor/UserInterface.h"

#include "gui/DesktopScale.h"

#include <cstdint>

namespace quor {

UserInterface::UserInterface(AudioEffect* effect, EditorModel& model)
    : AEffGUIEditor(effect), panel(model) {
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(panel.height());
    rect.right = static_cast<std::int16_t>(panel.width());
}

// Not in the constructor: a plug-in made only to render must not reach for
// a display.
void UserInterface::followDesktopScale() {
    panel.setScale(gui::DesktopScale::ofDesktop());
    rect.bottom = static_cast<std::int16_t>(panel.height());
    rect.right = static_cast<std::int16_t>(panel.width());
    scaleRead = true;
}

bool UserInterface::getRect(vst::ERect** answer) {
    if (getFrame() == nullptr && !scaleRead) {
        followDesktopScale();
    }
    return AEffGUIEditor::getRect(answer);
}

UserInterface::~UserInterface() {
    // The plug-in is half gone by now and must not be called back.
    panel.silence();
    if (getFrame() != nullptr) {
        UserInterface::close();
    }
}

bool UserInterface::open(void* parent) {
    if (getFrame() != nullptr) {
        // A second open without a close starts afresh rather than leaving
        // the first window behind.
        close();
    }
    if (!scaleRead) {
        followDesktopScale();
    }
    AEffGUIEditor::open(parent);
    showFrame(panel.open());
    return true;
}

void UserInterface::close() {
    panel.closing();
    // Destroying the frame takes out every view it holds; a control in the
    // middle of a gesture ends it on the way, and the host hears of that.
    AEffGUIEditor::close();
    panel.closed();
    scaleRead = false;
}

void UserInterface::setParameter(int index, float value) {
    if (isUiThread()) {
        panel.showChange(index, value);
    } else {
        panel.postChange(index, value);
    }
}

void UserInterface::idleWork() {
    panel.applyPosted();
}

} // namespace quor
