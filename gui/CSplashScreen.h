#pragma once

#include "gui/CControl.h"

namespace quor::gui {

class CSplashImage;

// An invisible hot spot (the view's own rectangle). A left click on it shows
// the background bitmap, read from `offset` on, in `toDisplay` as the frame's
// modal view, which then takes all mouse input; a click on the shown image
// takes it away again. Both clicks tell the listener, the value being 1
// while the image shows and 0 otherwise. The image is drawn transparently if
// the splash screen is.
class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int tag, CBitmap* background,
                  const CRect& toDisplay, CPoint offset = {});
    ~CSplashScreen() override;

    const CRect& getDisplayRect() const { return toDisplay; }
    bool isShown() const { return image.get() != nullptr; }

    // The hot spot itself draws nothing: the artwork beneath marks it.
    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    friend class CSplashImage;
    void hide();
    void imageRemoved();

    CRect toDisplay;
    CPoint offset;
    SharedPointer<CSplashImage> image;
};

} // namespace quor::gui
