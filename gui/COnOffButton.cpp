#include "gui/COnOffButton.h"

namespace quor::gui {

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int tag,
                           CBitmap* background)
    : CControl(size, listener, tag, background) {}

void COnOffButton::draw(CDrawContext& context) {
    drawBackground(context, {0, isOn() ? getViewSize().height() : 0});
}

CMouseEventResult COnOffButton::onMouseDown(CPoint, unsigned buttons) {
    if ((buttons & kLButton) == 0) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    // The whole gesture is the press: the release may never reach us if the
    // window loses the pointer, and the bracket must still close.
    beginEdit();
    changeValueByUser(isOn() ? 0.0f : 1.0f);
    endEdit();
    return CMouseEventResult::kMouseEventHandled;
}

} // namespace quor::gui
