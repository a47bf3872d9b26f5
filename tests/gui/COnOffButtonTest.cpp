/*
 * Clicks, wheels over and renders a two-state light button in a 16 by 16 frame. The fixture hands
 * the button to the frame and keeps a raw pointer to set and read its value. Input goes in through
 * the frame, as in the running editor, and comes out as the button's value and the listener's text
 * calls. Pictures are compared after an idle, which is when a new value gets drawn.
 */
#include "gui/COnOffButton.h"

#include "tests/gui/GoldenImage.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

constexpr int kTag = 21;
const CRect kLightRect{4, 4, 12, 12};

class COnOffButtonTest : public ::testing::Test {
protected:
    COnOffButtonTest() {
        auto bitmap = makeLight();
        light = new COnOffButton(kLightRect, &listener, kTag, bitmap.get());
        light->setTransparency(true);
        frame->addView(light);
    }

    // Declared before the frame, so it outlives the frame and the button that reports to it.
    RecordingListener listener;
    SharedPointer<CFrame> frame = makeFrame(16, 16);
    COnOffButton* light = nullptr;
};

TEST_F(COnOffButtonTest, RendersOffAndOn) {
    for (const auto& [value, name] : {std::pair{0.0f, "light_off"}, std::pair{1.0f, "light_on"}}) {
        light->setValue(value);
        frame->idle();
        expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, name);
        // Redrawing just what changed has to give the same picture as a full render.
        EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen()) << name;
    }
}

// The switch point belongs to "on": 0.49 shows the dark centre and 0.5 the bright one. Pixel 8, 8
// is the middle of the light's rectangle, which runs from 4 to 12.
TEST_F(COnOffButtonTest, HalfIsOn) {
    const std::uint32_t centreOff = CColor{20, 70, 20}.toPixel();
    const std::uint32_t centreOn = CColor{90, 255, 90}.toPixel();
    struct Case {
        float value;
        std::uint32_t centre;
    };
    for (const Case& c : {Case{0.49f, centreOff}, Case{0.5f, centreOn}, Case{1.0f, centreOn}}) {
        light->setValue(c.value);
        frame->idle();
        EXPECT_EQ(frame->getPixelBuffer().pixel(8, 8), c.centre) << "value " << c.value;
    }
}

// Each click sends its one change between a "begin" and an "end", and the second click takes the
// value back from 1 to 0.
TEST_F(COnOffButtonTest, ClickTogglesAsOneGesture) {
    frame->onMouseDown({6, 6}, kLButton);
    frame->onMouseUp({6, 6}, kLButton);
    EXPECT_EQ(light->getValue(), 1.0f);
    frame->onMouseDown({6, 6}, kLButton);
    frame->onMouseUp({6, 6}, kLButton);
    EXPECT_EQ(light->getValue(), 0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 21", "changed 21 1", "end 21",
                                                        "begin 21", "changed 21 0", "end 21"}));
}

TEST_F(COnOffButtonTest, OnlyTheLeftButtonToggles) {
    frame->onMouseDown({6, 6}, kRButton);
    frame->onMouseUp({6, 6}, kRButton);
    EXPECT_EQ(light->getValue(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
}

// A result of false tells the caller that nobody used the wheel.
TEST_F(COnOffButtonTest, WheelDoesNothing) {
    EXPECT_FALSE(frame->onWheel({6, 6}, 1.0f, 0));
    EXPECT_EQ(light->getValue(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
}

} // namespace
} // namespace quor::gui::test
