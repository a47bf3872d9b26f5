#pragma once

#include "gui/CControl.h"

namespace quor::gui {

// Which end of a slider's travel stands for the value 0.
enum CSliderStyle { kBottom, kTop };

// A handle bitmap moving up and down over a track (the background bitmap,
// read from `offset` on). The handle's top edge travels between the frame
// rows `minPos` and `maxPos`; with kBottom the value 0 puts it at `maxPos`
// (the bottom) and 1 at `minPos`, with kTop the other way round. The handle
// follows the pointer while the left button is held: grabbed on the handle
// it keeps its hold, clicked beside it it first jumps under the pointer. A
// wheel notch moves the value by kWheelStep.
class CVerticalSlider : public CControl {
public:
    static constexpr float kWheelStep = 1.0f / 128.0f;

    CVerticalSlider(const CRect& size, CControlListener* listener, int tag, int minPos, int maxPos,
                    CBitmap* handle, CBitmap* background, CPoint offset = {},
                    CSliderStyle style = kBottom);

    // [UI thread] Whether the handle is drawn with its key colour left out.
    void setDrawTransparentHandle(bool transparent);
    bool getDrawTransparentHandle() const { return transparentHandle; }

    // The frame row of the handle's top edge for the current value.
    int getHandleTop() const;

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override;
    bool onWheel(CPoint where, float distance, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    CRect handleRect() const;
    void followPointer(int y);

    int topPos;
    int bottomPos;
    SharedPointer<CBitmap> handle;
    CPoint offset;
    CSliderStyle style;
    bool transparentHandle = true;
    bool dragging = false;
    int grabOffset = 0;
};

} // namespace quor::gui
