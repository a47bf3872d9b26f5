#pragma once

#include "gui/CView.h"

namespace quor::gui {

class CSplashScreen;

// The image a splash screen shows, as the frame's modal view: it swallows
// every mouse event, and a left click on it closes it.
class CSplashImage : public CView {
public:
    // [UI thread]
    CSplashImage(CSplashScreen& splash, const CRect& size, CBitmap* bitmap, CPoint offset);

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override;
    bool onWheel(CPoint where, float distance, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    friend class CSplashScreen;
    // The splash screen is going; the image stays inert until the frame lets
    // it go.
    void forgetSplash() { splash = nullptr; }

    CSplashScreen* splash;
    CPoint offset;
};

} // namespace quor::gui
