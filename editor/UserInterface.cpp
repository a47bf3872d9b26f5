#include "editor/UserInterface.h"

#include "gui/DesktopScale.h"
#include "vst/AudioEffectX.h"

#include <cstdint>
#include <optional>

namespace quor {

UserInterface::UserInterface(AudioEffectX* effect, EditorModel& model)
    : AEffGUIEditor(effect), effect(effect), panel(model) {
    rect.top = 0;
    rect.left = 0;
    takePanelSize();
}

void UserInterface::takePanelSize() {
    rect.bottom = static_cast<std::int16_t>(rect.top + panel.height());
    rect.right = static_cast<std::int16_t>(rect.left + panel.width());
}

void UserInterface::tellHostSize() {
    if (effect != nullptr) {
        effect->sizeWindow(panel.width(), panel.height());
    }
}

// Not in the constructor: a plug-in made only to render must not reach for
// a display.
void UserInterface::followDesktopScale() {
    // The last window's display, so that a host that sizes its window before
    // opening it again gets the size it will be shown at.
    const auto ofDisplay = gui::DesktopScale::ofWindow(lastDisplayFactor);
    panel.setScale(ofDisplay ? *ofDisplay : gui::DesktopScale::ofDesktop());
    takePanelSize();
    scaleRead = true;
}

std::optional<gui::UiScale> UserInterface::scaleOfDisplay(double displayFactor) {
    if (!(displayFactor > 0.0)) {
        return std::nullopt;
    }
    lastDisplayFactor = displayFactor;
    return gui::DesktopScale::ofWindow(displayFactor);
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
    // The host made room for the size it was last given.
    const gui::UiScale told = panel.getScale();
    // Known from the host's window before anything is built, so that the
    // panel is built once, at the size it is shown at.
    if (const auto scale = scaleOfDisplay(parentDisplayScale(parent))) {
        panel.setScale(*scale);
        takePanelSize();
    }
    AEffGUIEditor::open(parent);
    showFrame(panel.open());
    if (panel.getScale() != told) {
        tellHostSize();
    }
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
    followDisplay();
}

// Here, at the start of an idle, no control's callback is on the stack: the
// old frame's views may go.
void UserInterface::followDisplay() {
    const auto wanted = scaleOfDisplay(windowDisplayScale());
    if (!wanted || *wanted == panel.getScale()) {
        return;
    }
    // The window keeps showing the old frame until it has the new one.
    panel.closing();
    releaseFrame();
    panel.closed();
    panel.setScale(*wanted);
    takePanelSize();
    replaceFrame(panel.open());
    tellHostSize();
}

} // namespace quor
