/*
 * Opens and closes a splash image through its hot spot, a small area that takes the opening click.
 * The image is shown as the frame's modal view in a rectangle of its own, so the knob and the hot
 * spot get no input until a click on the image closes it. Showing and hiding reach the listener as
 * "changed" with 1 and 0, without the "begin" and "end" of a gesture.
 */
#include "gui/CSplashScreen.h"

#include "gui/CAnimKnob.h"
#include "tests/gui/GoldenImage.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

constexpr int kTag = 113;
// Takes the opening click. It does not overlap kDisplay below, where the image appears, so the
// tests can tell a click on one from a click on the other.
const CRect kHotSpot{50, 0, 60, 10};
const CRect kDisplay{15, 10, 45, 30};

class CSplashScreenTest : public ::testing::Test {
protected:
    CSplashScreenTest() {
        auto strip = makeKnobStrip();
        knob = new CAnimKnob({0, 0, kKnobSide, kKnobSide}, &listener, 18, kKnobFrames, kKnobSide,
                             strip.get());
        knob->setTransparency(true);
        frame->addView(knob);
        auto image = makeSplashImage();
        splash = new CSplashScreen(kHotSpot, &listener, kTag, image.get(), kDisplay);
        splash->setTransparency(true);
        frame->addView(splash);
    }

    void click(CPoint where) {
        frame->onMouseDown(where, kLButton);
        frame->onMouseUp(where, kLButton);
    }

    // Declared before the frame so that the controls in the frame never outlive it.
    RecordingListener listener;
    SharedPointer<CFrame> frame = makeFrame(60, 40);
    CAnimKnob* knob = nullptr;
    CSplashScreen* splash = nullptr;
};

TEST_F(CSplashScreenTest, ClickOnHotSpotShowsTheImageAndAClickOnItHidesIt) {
    frame->idle();
    // A copy and not a reference, because the later idles draw into the same buffer. It serves to
    // show that hiding the image restores every pixel.
    const CPixelBuffer before = frame->getPixelBuffer();
    click({55, 5});
    EXPECT_TRUE(splash->isShown());
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(frame->getModalView()->getViewSize(), kDisplay);
    frame->idle();
    expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, "splash_shown");
    EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen());

    // Point 20, 15 lies within kDisplay, so this click lands on the image.
    click({20, 15});
    EXPECT_FALSE(splash->isShown());
    EXPECT_EQ(frame->getModalView(), nullptr);
    frame->idle();
    EXPECT_EQ(frame->getPixelBuffer(), before);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 113 1", "changed 113 0"}));
}

TEST_F(CSplashScreenTest, ShownImageTakesAllInput) {
    click({55, 5});
    // A drag on the knob, a wheel over it, a click beside the image and one
    // on the hot spot: none reaches anything, and the image stays.
    frame->onMouseDown({5, 35}, kLButton);
    frame->onMouseMoved({5, 0}, kLButton);
    frame->onMouseUp({5, 0}, kLButton);
    // This press is on the knob, and the long way up would turn it if the image did not take the
    // input.
    frame->onMouseDown({5, 5}, kLButton);
    frame->onMouseMoved({5, -100}, kLButton);
    frame->onMouseUp({5, -100}, kLButton);
    frame->onWheel({5, 5}, 5.0f, 0);
    click({55, 5});
    EXPECT_TRUE(splash->isShown());
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 113 1"}));
}

// Removing the hot spot closes its image too and reports the 0, so that the frame is not left with
// a modal view whose owner is gone.
TEST_F(CSplashScreenTest, RemovingTheHotSpotTakesTheImageAway) {
    click({55, 5});
    // Keeps the control alive past removeView, so isShown can still be asked.
    splash->remember();
    frame->removeView(splash);
    EXPECT_FALSE(splash->isShown());
    EXPECT_EQ(frame->getModalView(), nullptr);
    splash->forget();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 113 1", "changed 113 0"}));
}

TEST_F(CSplashScreenTest, RightClickDoesNotOpenIt) {
    frame->onMouseDown({55, 5}, kRButton);
    frame->onMouseUp({55, 5}, kRButton);
    EXPECT_FALSE(splash->isShown());
    EXPECT_TRUE(listener.calls.empty());
}

} // namespace
} // namespace quor::gui::test
