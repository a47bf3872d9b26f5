#pragma once

#include "gui/CControl.h"

namespace quor::gui {

// A two-state button whose background holds two frames of the view's height
// stacked vertically: frame 0 for off (value below 0.5), frame 1 for on. A
// left click toggles it between 0 and 1.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, int tag, CBitmap* background);

    bool isOn() const { return getValue() >= 0.5f; }

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
};

} // namespace quor::gui
