/*
 * Supplies the default behaviour that derived views override or build on: the background is drawn
 * if there is one, and mouse input is reported as unhandled.
 */
#include "gui/CView.h"

#include "gui/CDrawContext.h"

namespace quor::gui {

CView::CView(const CRect& size) : size(size) {}

void CView::setBackground(CBitmap* background) {
    // The new reference is taken before the old one is dropped, so passing the current bitmap
    // again is harmless; null removes the background.
    this->background = SharedPointer<CBitmap>::share(background);
    setDirty();
}

void CView::setTransparency(bool transparent) {
    this->transparent = transparent;
    setDirty();
}

void CView::draw(CDrawContext& context) {
    drawBackground(context);
}

void CView::drawBackground(CDrawContext& context, CPoint source) {
    if (background) {
        context.drawBitmap(*background, size, source, transparent);
    }
}

CMouseEventResult CView::onMouseDown(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventNotHandled;
}

CMouseEventResult CView::onMouseMoved(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventNotHandled;
}

CMouseEventResult CView::onMouseUp(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventNotHandled;
}

bool CView::onWheel(CPoint, float, unsigned) {
    return false;
}

void CView::attached(CFrame* frame) {
    // A plain pointer without a reference; removed() must clear it.
    this->frame = frame;
}

void CView::removed(CFrame*) {
    frame = nullptr;
}

} // namespace quor::gui
