#pragma once

#include "gui/CControl.h"

namespace quor::gui {

// A knob drawn from a film strip: `subPixmaps` frames of `heightOfOneImage`
// rows stacked in the background bitmap, frame 0 (the minimum) at the top,
// read from `offset` on. The value picks the nearest frame. A vertical drag
// turns it: up raises the value, a full turn takes kDragPixels (with shift
// held, ten times as many); a wheel notch moves it by kWheelStep (with
// shift, a tenth of that).
class CAnimKnob : public CControl {
public:
    static constexpr float kDragPixels = 200.0f;
    static constexpr float kFineFactor = 10.0f;
    static constexpr float kWheelStep = 1.0f / 128.0f;

    CAnimKnob(const CRect& size, CControlListener* listener, int tag, int subPixmaps,
              int heightOfOneImage, CBitmap* background, CPoint offset = {});

    // The film-strip frame the value shows.
    int getFrameIndex() const;

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override;
    bool onWheel(CPoint where, float distance, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    void anchorAt(int y, bool fine);

    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
    bool dragging = false;
    bool fineDrag = false;
    int anchorY = 0;
    int lastY = 0;
    float anchorValue = 0.0f;
};

} // namespace quor::gui
