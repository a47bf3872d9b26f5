/*
 * Opens an image as the frame's modal view on a left click, with the control's value at its
 * maximum while the image shows. A click on the image, or taking the control out of its frame,
 * leads through hide to imageRemoved, which drops the image, returns the value to the minimum and
 * tells the listener.
 */
#include "gui/CSplashScreen.h"

#include "gui/CFrame.h"
#include "gui/CSplashImage.h"

namespace quor::gui {

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int tag,
                             CBitmap* background, const CRect& toDisplay, CPoint offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), offset(offset) {}

CSplashScreen::~CSplashScreen() {
    // The frame may hold the image longer than this control lives.
    if (image) {
        image->forgetSplash();
    }
}

void CSplashScreen::draw(CDrawContext&) {}

CMouseEventResult CSplashScreen::onMouseDown(CPoint, unsigned buttons) {
    CFrame* frame = getFrame();
    if ((buttons & kLButton) == 0 || frame == nullptr || image) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    image = makeShared<CSplashImage>(*this, toDisplay, getBackground(), offset);
    image->setTransparency(getTransparency());
    // The value changes only after the frame has accepted the image, so a refusal leaves it
    // untouched and unreported.
    if (!frame->setModalView(image.get())) {
        image.reset();
        return CMouseEventResult::kMouseEventNotHandled;
    }
    setValue(getMax());
    notifyValueChanged();
    return CMouseEventResult::kMouseEventHandled;
}

void CSplashScreen::hide() {
    CFrame* frame = getFrame();
    if (image && frame != nullptr && frame->getModalView() == image.get()) {
        // Taking the image out of the frame comes back through imageRemoved.
        frame->setModalView(nullptr);
    } else {
        imageRemoved();
    }
}

void CSplashScreen::imageRemoved() {
    // removed calls hide even when no image is showing; the value and the listener are then left
    // alone.
    if (!image) {
        return;
    }
    image->forgetSplash();
    image.reset();
    setValue(getMin());
    notifyValueChanged();
}

void CSplashScreen::removed(CFrame* frame) {
    hide();
    CControl::removed(frame);
}

} // namespace quor::gui
