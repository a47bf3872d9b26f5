#pragma once

#include "gui/CPixelBuffer.h"
#include "gui/CView.h"
#include "gui/IPlatformWindow.h"

#include <vector>

namespace quor::gui {

// The editor's whole surface: a background bitmap and the views on it, drawn
// in the order they were added, later ones on top, and at most one modal view
// above them all. The frame keeps its picture in a pixel buffer and redraws
// only the dirty parts of it, at idle; a platform window (if attached) is
// then told which parts to show. Mouse events go to the topmost view under
// the pointer that accepts the mouse, or, while there is one, to the modal
// view whatever the pointer's place; a view that handles a press receives
// the moves and the release that follow.
//
// The frame's coordinates start at (0, 0) in its top-left corner, whatever
// the left and top of the size it was made with.
class CFrame : public CView {
public:
    // [UI thread]
    explicit CFrame(const CRect& size);
    // [UI thread] Takes out the modal view and every view (in that order),
    // ending open gestures, and forgets them.
    ~CFrame() override;

    // (0, 0, width, height).
    CRect getFrameBounds() const { return pixels.bounds(); }

    // [UI thread] Puts the view on top of all others. The frame takes over
    // the caller's reference (on success only). False for null, the frame
    // itself, or a view already in a frame.
    bool addView(CView* view);
    // [UI thread] Takes the view out; unless `keepAlive`, the frame forgets
    // its reference. With `keepAlive` that reference passes back to the
    // caller, who may add the view again later. False if not a child.
    bool removeView(CView* view, bool keepAlive = false);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(views.size()); }
    // Views in drawing order, bottom first; null outside.
    CView* getView(int index) const;

    // [UI thread] Shows `view` above everything, taking all mouse input, or
    // with null takes the modal view away. The frame holds its own reference
    // while the view is modal. False if another modal view is showing.
    bool setModalView(CView* view);
    CView* getModalView() const { return modal.get(); }

    // [UI thread] Marks an area for redrawing at the next idle.
    void invalidRect(const CRect& area);
    // [UI thread] The window the frame is shown in, or null; not owned.
    void setPlatformWindow(IPlatformWindow* window) { platformWindow = window; }

    // [UI thread] Redraws into the pixel buffer every area that changed since
    // the last idle (dirty views, the whole frame after setDirty, areas of
    // views added, removed or shown modal) and presents them to the window.
    void idle();
    // [UI thread] The frame's picture as of the last idle.
    const CPixelBuffer& getPixelBuffer() const { return pixels; }
    // [UI thread] The whole content drawn afresh into a new buffer, leaving
    // the frame's own buffer and dirty state alone.
    CPixelBuffer renderOffscreen();

    // [UI thread] Draws everything inside the context's clip.
    void draw(CDrawContext& context) override;
    // [UI thread] Mouse input from the platform window, in frame coordinates.
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override;
    bool onWheel(CPoint where, float distance, unsigned buttons) override;

private:
    SharedPointer<CView> viewAt(CPoint where) const;
    SharedPointer<CView> pointerTarget() const;
    std::vector<CRect> takeDirtyAreas();
    void drawArea(CDrawContext& context, const CRect& area);

    CPixelBuffer pixels;
    std::vector<SharedPointer<CView>> views;
    SharedPointer<CView> modal;
    SharedPointer<CView> mouseCapture;
    std::vector<CRect> invalidAreas;
    IPlatformWindow* platformWindow = nullptr;
};

} // namespace quor::gui
