/*
 * Turns pointer rows and wheel notches into a value between the two ends of the handle's travel,
 * and that value back into the row where the handle is drawn. A left press opens an edit and
 * starts a drag, moves change the value, and the release closes the edit. The handle's position is
 * never stored: drawing and hit testing both derive it from the current value.
 */
#include "gui/CVerticalSlider.h"

#include "common/Saturate.h"
#include "gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace quor::gui {

CVerticalSlider::CVerticalSlider(const CRect& size, CControlListener* listener, int tag, int minPos,
                                 int maxPos, CBitmap* handle, CBitmap* background, CPoint offset,
                                 CSliderStyle style)
    : CControl(size, listener, tag, background), topPos(std::min(minPos, maxPos)),
      bottomPos(std::max(minPos, maxPos)), handle(SharedPointer<CBitmap>::share(handle)),
      offset(offset), style(style) {}

void CVerticalSlider::setDrawTransparentHandle(bool transparent) {
    transparentHandle = transparent;
    setDirty();
}

int CVerticalSlider::getHandleTop() const {
    const int travel = bottomPos - topPos;
    // Nearest whole row, halves away from the value-0 end.
    const unsigned steps =
        std::min(saturatingTruncate<unsigned>(getValue() * static_cast<float>(travel) + 0.5f),
                 static_cast<unsigned>(travel));
    const int rows = static_cast<int>(steps);
    return style == kBottom ? bottomPos - rows : topPos + rows;
}

CRect CVerticalSlider::handleRect() const {
    if (!handle) {
        return {};
    }
    const CRect& size = getViewSize();
    // Centred across the view, whereas the top is already a frame row and needs no view offset.
    const int left = size.left + (size.width() - handle->getWidth()) / 2;
    const int top = getHandleTop();
    return {left, top, left + handle->getWidth(), top + handle->getHeight()};
}

void CVerticalSlider::draw(CDrawContext& context) {
    drawBackground(context, offset);
    if (handle) {
        context.drawBitmap(*handle, handleRect(), {}, transparentHandle);
    }
}

void CVerticalSlider::followPointer(int y) {
    const int travel = bottomPos - topPos;
    // Without travel there is no value to derive, and the division below would be by zero.
    if (travel <= 0) {
        return;
    }
    // Widened before subtracting so that extreme coordinates cannot overflow. With rows 10 to 110,
    // y 70 and grabOffset 5, top is 65, giving 0.45 for kBottom and 0.55 for kTop.
    const long long top =
        std::clamp(static_cast<long long>(y) - grabOffset, static_cast<long long>(topPos),
                   static_cast<long long>(bottomPos));
    const long long fromZeroEnd = style == kBottom ? bottomPos - top : top - topPos;
    changeValueByUser(static_cast<float>(fromZeroEnd) / static_cast<float>(travel));
}

CMouseEventResult CVerticalSlider::onMouseDown(CPoint where, unsigned buttons) {
    if ((buttons & kLButton) == 0) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    // Opened before followPointer(), so that a jump to the pointer already belongs to the edit
    // that onMouseUp() closes.
    beginEdit();
    dragging = true;
    const CRect grip = handleRect();
    if (grip.pointInside(where)) {
        grabOffset = where.y - grip.top;
    } else {
        // Half the height puts the handle's middle under the pointer, unless an end of the travel
        // stops it.
        grabOffset = grip.height() / 2;
        followPointer(where.y);
    }
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CVerticalSlider::onMouseMoved(CPoint where, unsigned) {
    if (!dragging) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    followPointer(where.y);
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CVerticalSlider::onMouseUp(CPoint, unsigned) {
    if (!dragging) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    dragging = false;
    endEdit();
    return CMouseEventResult::kMouseEventHandled;
}

bool CVerticalSlider::onWheel(CPoint, float distance, unsigned) {
    // Rejected before an infinite or NaN distance can enter the value arithmetic.
    if (!std::isfinite(distance)) {
        return false;
    }
    if (dragging) {
        // The pointer owns the value until the button is let go.
        return true;
    }
    // Each wheel event is a complete edit of its own; two notches add 2/128, or 0.015625.
    beginEdit();
    changeValueByUser(getValue() + distance * kWheelStep);
    endEdit();
    return true;
}

void CVerticalSlider::removed(CFrame* frame) {
    // Moves that still arrive after this are ignored until a new press.
    dragging = false;
    CControl::removed(frame);
}

} // namespace quor::gui
