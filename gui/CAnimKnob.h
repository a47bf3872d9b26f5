#pragma once

#include "gui/CControl.h"
#include "gui/UiScale.h"

namespace quor::gui {

// A knob drawn from a film strip: `subPixmaps` frames of `heightOfOneImage`
// rows stacked in the background bitmap, frame 0 (the minimum) at the top,
// read from `offset` on. The value picks the nearest frame. A vertical drag
// turns it: up raises the value, a full turn takes kDragPixels (with shift
// held, ten times as many) at 1×, that many times the factor at a larger
// art size, so a turn takes the same share of the panel at every size; a
// wheel notch moves it by kWheelStep (with shift, a tenth of that).
class CAnimKnob : public CControl {
public:
    static constexpr float kDragPixels = 200.0f;
    static constexpr float kFineFactor = 10.0f;
    static constexpr float kWheelStep = 1.0f / 128.0f;

    CAnimKnob(const CRect& size, CControlListener* listener, int tag, int subPixmaps,
              int heightOfOneImage, CBitmap* background, CPoint offset = {});

    // [UI thread] The art size the knob is shown at: a drag's distances grow
    // with it.
    void setScale(UiScale scale) { dragPixels = kDragPixels * static_cast<float>(factorOf(scale)); }
    float getDragPixels() const { return dragPixels; }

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
    float dragPixels = kDragPixels;
    bool dragging = false;
    bool fineDrag = false;
    int anchorY = 0;
    int lastY = 0;
    float anchorValue = 0.0f;
};

} // namespace quor::gui
