#pragma once

#include "gui/CBitmap.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"
#include "gui/MouseEvents.h"
#include "gui/SharedPointer.h"

namespace quor::gui {

class CDrawContext;
class CFrame;

// The kit is single-threaded: views, controls, bitmaps and the frame are used
// on the UI thread only, and a change coming from another thread must be
// handed over to it first.
//
// A rectangle of the frame with an optional background bitmap. A plain view
// draws its bitmap and does nothing with the mouse; as it accepts the mouse
// (unless switched off), it keeps clicks from the views beneath it.
class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);

    const CRect& getViewSize() const { return size; }

    // [UI thread] The view keeps its own reference to the bitmap.
    void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background.get(); }
    // [UI thread] Whether the background is drawn with its key colour left
    // out, so that what lies beneath shows through.
    void setTransparency(bool transparent);
    bool getTransparency() const { return transparent; }
    // [UI thread] Whether the frame gives mouse events to this view; one that
    // does not is passed over as if it were not there.
    void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }

    // [UI thread] Draws the view; the context's clip lies inside the view.
    virtual void draw(CDrawContext& context);
    // [UI thread] A dirty view is redrawn at the frame's next idle.
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool dirty = true) { this->dirty = dirty; }

    // [UI thread] Mouse input, in frame coordinates, given by the frame to the
    // topmost view under the pointer that accepts the mouse (or to the modal
    // view); the plain view ignores all of it.
    virtual CMouseEventResult onMouseDown(CPoint where, unsigned buttons);
    virtual CMouseEventResult onMouseMoved(CPoint where, unsigned buttons);
    virtual CMouseEventResult onMouseUp(CPoint where, unsigned buttons);
    // `distance` in wheel notches, positive away from the user; returns
    // whether the view used it.
    virtual bool onWheel(CPoint where, float distance, unsigned buttons);

    // The frame showing the view, or null.
    CFrame* getFrame() const { return frame; }
    // [UI thread] Called by the frame when the view is shown in it and when it
    // is taken out. Overrides call the base.
    virtual void attached(CFrame* frame);
    virtual void removed(CFrame* frame);

protected:
    void drawBackground(CDrawContext& context, CPoint source = {});

private:
    CRect size;
    SharedPointer<CBitmap> background;
    bool transparent = false;
    bool mouseEnabled = true;
    bool dirty = false;
    CFrame* frame = nullptr;
};

} // namespace quor::gui
