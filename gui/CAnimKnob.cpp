#include "gui/CAnimKnob.h"

#include "common/Saturate.h"
#include "gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace quor::gui {

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int tag, int subPixmaps,
                     int heightOfOneImage, CBitmap* background, CPoint offset)
    : CControl(size, listener, tag, background), subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(std::max(heightOfOneImage, 0)), offset(offset) {}

int CAnimKnob::getFrameIndex() const {
    const float span = getMax() - getMin();
    if (subPixmaps < 2 || !(span > 0.0f)) {
        return 0;
    }
    // Nearest frame, halves upwards: 129 frames put 0.5 on the middle one.
    const float position = (getValue() - getMin()) / span * static_cast<float>(subPixmaps - 1);
    const unsigned frame = saturatingTruncate<unsigned>(position + 0.5f);
    return static_cast<int>(std::min(frame, static_cast<unsigned>(subPixmaps - 1)));
}

void CAnimKnob::draw(CDrawContext& context) {
    drawBackground(context, {offset.x, offset.y + getFrameIndex() * heightOfOneImage});
}

void CAnimKnob::anchorAt(int y, bool fine) {
    anchorY = y;
    anchorValue = getValue();
    fineDrag = fine;
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint where, unsigned buttons) {
    if ((buttons & kLButton) == 0) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    beginEdit();
    dragging = true;
    lastY = where.y;
    anchorAt(where.y, (buttons & kShift) != 0);
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint where, unsigned buttons) {
    if (!dragging) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    const bool fine = (buttons & kShift) != 0;
    if (fine != fineDrag) {
        // Pressing or letting go of shift mid-drag changes the rate from the
        // last position on, without a jump.
        anchorAt(lastY, fine);
    }
    lastY = where.y;
    // The value follows the distance from the anchor, so the same drag
    // always lands on the same value whatever the steps in between.
    const float pixels = fineDrag ? dragPixels * kFineFactor : dragPixels;
    const float moved = static_cast<float>(static_cast<long long>(anchorY) - where.y);
    const float wanted = anchorValue + moved / pixels;
    changeValueByUser(wanted);
    if (wanted != getValue()) {
        // Pushed past an end: turning back starts moving at once.
        anchorAt(where.y, fineDrag);
    }
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint, unsigned) {
    if (!dragging) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    dragging = false;
    endEdit();
    return CMouseEventResult::kMouseEventHandled;
}

bool CAnimKnob::onWheel(CPoint, float distance, unsigned buttons) {
    if (!std::isfinite(distance)) {
        return false;
    }
    if (dragging) {
        // The pointer owns the value until the button is let go.
        return true;
    }
    const float step = (buttons & kShift) != 0 ? kWheelStep / kFineFactor : kWheelStep;
    beginEdit();
    changeValueByUser(getValue() + distance * step);
    endEdit();
    return true;
}

void CAnimKnob::removed(CFrame* frame) {
    dragging = false;
    CControl::removed(frame);
}

} // namespace quor::gui
