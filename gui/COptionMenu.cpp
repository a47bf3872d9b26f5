/*
 * Keeps a list of entries, with the current one's index as the control's value, and runs the
 * pop-up list that changes it. A left press begins a gesture and hands the list to the frame as
 * its modal view; the list then calls back choose or closePopup. Closing goes through the frame
 * while it still shows the list, and finishes in popupClosed, which drops the list and ends the
 * gesture. Menu and list point at each other, so the link back is cleared before either lets go.
 */
#include "gui/COptionMenu.h"

#include "common/Saturate.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/COptionMenuPopup.h"

#include <algorithm>

namespace quor::gui {

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int tag,
                         CBitmap* background)
    : CControl(size, listener, tag, background) {
    // An empty list has the same range as a single entry, 0 to 0; with three entries addEntry
    // makes it 0 to 2.
    setMax(0.0f);
}

COptionMenu::~COptionMenu() {
    // The frame may still hold the list after this menu drops its reference, so the list's pointer
    // back must be cleared.
    if (popup) {
        popup->forgetMenu();
    }
}

bool COptionMenu::addEntry(const char* text, bool enabled) {
    if (text == nullptr || getNbEntries() >= kMaxEntries) {
        return false;
    }
    const std::string_view whole(text);
    entries.push_back({std::string(whole.substr(0, kMaxEntryLength)), enabled});
    setMax(static_cast<float>(getNbEntries() - 1));
    setDirty();
    return true;
}

std::string_view COptionMenu::getEntry(int index) const {
    if (index < 0 || index >= getNbEntries()) {
        return {};
    }
    return entries[static_cast<std::size_t>(index)].text;
}

bool COptionMenu::isEntryEnabled(int index) const {
    return index >= 0 && index < getNbEntries() && entries[static_cast<std::size_t>(index)].enabled;
}

bool COptionMenu::setCurrent(int index) {
    if (index < 0 || index >= getNbEntries()) {
        return false;
    }
    setValue(static_cast<float>(index));
    return true;
}

int COptionMenu::getCurrent() const {
    if (entries.empty()) {
        return -1;
    }
    // The value may be a fraction when set directly; its whole part counts.
    const unsigned index = saturatingTruncate<unsigned>(getValue());
    // With three entries a value of 1.7 gives 1, and 9 is held to 2. The empty list has to return
    // earlier: its count minus 1 would become a huge unsigned limit.
    return static_cast<int>(std::min(index, static_cast<unsigned>(getNbEntries() - 1)));
}

void COptionMenu::setFont(const CFont& font) {
    this->font = &font;
    setDirty();
}

void COptionMenu::setFontColor(CColor color) {
    fontColor = color;
    setDirty();
}

void COptionMenu::setScheme(COptionMenuScheme* scheme) {
    this->scheme = SharedPointer<COptionMenuScheme>::share(scheme);
}

const COptionMenuScheme& COptionMenu::getScheme() const {
    static const COptionMenuScheme defaults;
    return scheme ? *scheme : defaults;
}

void COptionMenu::draw(CDrawContext& context) {
    drawBackground(context);
    context.drawString(getEntry(getCurrent()), getViewSize(), fontColor, *font, kCenterText);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint, unsigned buttons) {
    CFrame* frame = getFrame();
    if ((buttons & kLButton) == 0 || frame == nullptr || entries.empty() || popup) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    beginEdit();
    popup = makeShared<COptionMenuPopup>(*this, frame->getFrameBounds());
    // The frame refuses while another modal view is showing; the list and the gesture begun above
    // are then undone together.
    if (!frame->setModalView(popup.get())) {
        popup.reset();
        endEdit();
        return CMouseEventResult::kMouseEventNotHandled;
    }
    return CMouseEventResult::kMouseEventHandled;
}

// The new value is set and reported while the gesture is still open; closePopup ends it
// afterwards.
void COptionMenu::choose(int index) {
    if (setCurrent(index)) {
        // Reported even when the entry was current already: the user chose it.
        notifyValueChanged();
    }
    closePopup();
}

void COptionMenu::closePopup() {
    CFrame* frame = getFrame();
    if (popup && frame != nullptr && frame->getModalView() == popup.get()) {
        // Taking the list out of the frame ends the gesture (popupClosed).
        frame->setModalView(nullptr);
        return;
    }
    popupClosed();
}

void COptionMenu::popupClosed() {
    if (popup) {
        popup->forgetMenu();
        popup.reset();
    }
    endEdit();
}

void COptionMenu::removed(CFrame* frame) {
    closePopup();
    CControl::removed(frame);
}

} // namespace quor::gui
