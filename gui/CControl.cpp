/*
 * Holds a control's value within its range and reports user changes to the listener. User input
 * goes through changeValueByUser, which notifies when the stored value really changes, while
 * setValue stays silent. Comparing the value with the one last drawn decides on redrawing.
 */
#include "gui/CControl.h"

#include <algorithm>
#include <cmath>

namespace quor::gui {

CControl::CControl(const CRect& size, CControlListener* listener, int tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
    setBackground(background);
}

void CControl::setValue(float value) {
    // Clamping alone would let NaN through, since its comparisons are false.
    this->value = std::isnan(value) ? min : std::clamp(value, min, max);
}

void CControl::setMax(float max) {
    this->max = std::max(max, min);
    setValue(value);
}

void CControl::beginEdit() {
    if (editing) {
        return;
    }
    // Set before the call, so a listener that calls beginEdit again starts no second round.
    editing = true;
    if (listener != nullptr) {
        listener->controlBeginEdit(this);
    }
}

void CControl::endEdit() {
    if (!editing) {
        return;
    }
    editing = false;
    if (listener != nullptr) {
        listener->controlEndEdit(this);
    }
}

bool CControl::isDirty() const {
    return CView::isDirty() || value != drawnValue;
}

void CControl::setDirty(bool dirty) {
    CView::setDirty(dirty);
    if (!dirty) {
        drawnValue = value;
    }
}

void CControl::removed(CFrame* frame) {
    endEdit();
    CView::removed(frame);
}

bool CControl::changeValueByUser(float value) {
    const float before = this->value;
    setValue(value);
    // Compared after clamping: at a maximum of 1, asking for 1.2 again notifies nobody.
    if (this->value == before) {
        return false;
    }
    notifyValueChanged();
    return true;
}

void CControl::notifyValueChanged() {
    if (listener != nullptr) {
        listener->valueChanged(nullptr, this);
    }
}

} // namespace quor::gui
