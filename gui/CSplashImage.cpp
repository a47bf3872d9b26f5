/*
 * Draws a splash screen's bitmap and turns a left click on it into a call to the owner's hide().
 * Image and owner point at each other; the link back is cut by forgetSplash or in removed,
 * whichever comes first.
 */
#include "gui/CSplashImage.h"

#include "gui/CSplashScreen.h"

namespace quor::gui {

CSplashImage::CSplashImage(CSplashScreen& splash, const CRect& size, CBitmap* bitmap, CPoint offset)
    : CView(size), splash(&splash), offset(offset) {
    setBackground(bitmap);
}

void CSplashImage::draw(CDrawContext& context) {
    drawBackground(context, offset);
}

CMouseEventResult CSplashImage::onMouseDown(CPoint where, unsigned buttons) {
    // As modal view the image receives presses from anywhere in the frame; one outside it is
    // swallowed but closes nothing.
    if ((buttons & kLButton) != 0 && getViewSize().pointInside(where) && splash != nullptr) {
        splash->hide();
    }
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CSplashImage::onMouseMoved(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult CSplashImage::onMouseUp(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventHandled;
}

bool CSplashImage::onWheel(CPoint, float, unsigned) {
    return true;
}

void CSplashImage::removed(CFrame* frame) {
    if (CSplashScreen* owner = splash) {
        // Cleared before the call, so a further removal is not reported again.
        splash = nullptr;
        owner->imageRemoved();
    }
    CView::removed(frame);
}

} // namespace quor::gui
