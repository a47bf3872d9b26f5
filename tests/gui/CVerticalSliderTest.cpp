/*
 * Moves a vertical slider by value, drag, track click and wheel, and checks the handle's row, the
 * picture and the listener's calls. Value and handle position are two views of one state: the
 * value times the 24 rows of travel gives the handle's distance from its zero end, and a drag
 * turns rows back into a value. Mouse and wheel input is reported between "begin" and "end", and
 * values beyond either end are limited to the range.
 */
#include "gui/CVerticalSlider.h"

#include "tests/gui/GoldenImage.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

constexpr int kTag = 6;
// A 9 × 30 track with a 6-row handle: the handle's top travels 24 rows.
const CRect kSliderRect{5, 4, 14, 34};
constexpr int kTopPos = 4;
// Both positions are rows of the handle's top edge in the frame. The lowest is the slider's
// bottom, 34, minus the handle's 6 rows.
constexpr int kBottomPos = 28;

class CVerticalSliderTest : public ::testing::Test {
protected:
    CVerticalSliderTest() {
        auto track = makeSliderTrack();
        auto handle = makeSliderHandle();
        slider = new CVerticalSlider(kSliderRect, &listener, kTag, kTopPos, kBottomPos,
                                     handle.get(), track.get());
        slider->setTransparency(true);
        slider->setDrawTransparentHandle(true);
        frame->addView(slider);
    }

    // Declared before the frame, so it is still there when the frame releases the slider.
    RecordingListener listener;
    SharedPointer<CFrame> frame = makeFrame(20, 40);
    CVerticalSlider* slider = nullptr;
};

TEST_F(CVerticalSliderTest, ValueZeroPutsTheHandleAtTheBottom) {
    struct Case {
        float value;
        int handleTop;
    };
    // The handle's top is 28 minus the value times 24, rounded to whole rows. So 0.02 gives 0.48
    // and stays at 28, while 0.022 gives 0.528 and moves up to 27. Values of -1 and 2 end at the
    // limits.
    const Case cases[] = {{0.0f, 28},   {1.0f, 4},   {0.5f, 16}, {0.02f, 28},
                          {0.022f, 27}, {-1.0f, 28}, {2.0f, 4}};
    for (const Case& c : cases) {
        slider->setValue(c.value);
        EXPECT_EQ(slider->getHandleTop(), c.handleTop) << "value " << c.value;
    }
}

TEST_F(CVerticalSliderTest, TopStyleRunsTheOtherWay) {
    auto handle = makeSliderHandle();
    // With kTop the zero end is the upper one, so value 0 puts the handle at row 4 and value 1 at
    // row 28. This slider has no track bitmap.
    auto topSlider = makeShared<CVerticalSlider>(kSliderRect, &listener, kTag, kTopPos, kBottomPos,
                                                 handle.get(), nullptr, CPoint{}, kTop);
    EXPECT_EQ(topSlider->getHandleTop(), kTopPos);
    topSlider->setValue(1.0f);
    EXPECT_EQ(topSlider->getHandleTop(), kBottomPos);
}

TEST_F(CVerticalSliderTest, RendersBottomMiddleAndTop) {
    for (const auto& [value, name] :
         {std::pair{0.0f, "slider_bottom"}, std::pair{0.5f, "slider_middle"},
          std::pair{1.0f, "slider_top"}}) {
        slider->setValue(value);
        frame->idle();
        expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, name);
        EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen()) << name;
    }
}

TEST_F(CVerticalSliderTest, OpaqueHandleShowsItsKeyColour) {
    frame->idle();
    // The upper left pixel of the handle at value 0. It has the key colour, which is left out
    // while the handle is drawn transparent.
    const CPoint corner{kSliderRect.left, kBottomPos};
    EXPECT_NE(frame->getPixelBuffer().pixel(corner.x, corner.y), kMagenta.toPixel());
    // Switching the drawing style has to mark the slider dirty, or the idle below would leave the
    // old picture.
    slider->setDrawTransparentHandle(false);
    frame->idle();
    EXPECT_EQ(frame->getPixelBuffer().pixel(corner.x, corner.y), kMagenta.toPixel());
}

TEST_F(CVerticalSliderTest, HandleGrabbedKeepsItsHoldAndFollowsThePointer) {
    // Grabbed two rows below its top edge.
    frame->onMouseDown({9, 30}, kLButton);
    frame->onMouseMoved({9, 20}, kLButton); // top at 18: 10 of 24 rows up
    // Far past both ends the handle stops at its limits, so these two moves give exactly 1 and 0.
    frame->onMouseMoved({9, -50}, kLButton);
    frame->onMouseMoved({9, 200}, kLButton);
    frame->onMouseUp({9, 200}, kLButton);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 6", "changed 6 0.416667",
                                                        "changed 6 1", "changed 6 0", "end 6"}));
}

TEST_F(CVerticalSliderTest, ClickOnTheTrackBringsTheHandleUnderThePointer) {
    // The press already moves the handle and reports the value: a top at row 7 is 21 of 24 rows
    // up, which makes 0.875.
    frame->onMouseDown({9, 10}, kLButton); // handle centred on row 10: top 7
    EXPECT_EQ(slider->getHandleTop(), 7);
    EXPECT_FLOAT_EQ(slider->getValue(), 21.0f / 24.0f);
    frame->onMouseUp({9, 10}, kLButton);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 6", "changed 6 0.875", "end 6"}));
}

// One notch is 1/128 of the range, so 2 notches give 0.015625. The whole call is a single gesture
// with one change.
TEST_F(CVerticalSliderTest, WheelStepsAndBracketsEachNotch) {
    frame->onWheel({9, 10}, 2.0f, 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 2.0f / 128.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 6", "changed 6 0.015625", "end 6"}));
}

// Both end positions are row 10, so there is no travel to turn rows into a value. Dividing by it
// would be a division by zero, so the drag has to leave the value at 0.25.
TEST_F(CVerticalSliderTest, DegenerateTravelKeepsTheValue) {
    auto handle = makeSliderHandle();
    auto flat = new CVerticalSlider({0, 0, 9, 30}, &listener, 7, 10, 10, handle.get(), nullptr);
    auto flatFrame = makeFrame(10, 30);
    flatFrame->addView(flat);
    flat->setValue(0.25f);
    flatFrame->onMouseDown({4, 2}, kLButton);
    flatFrame->onMouseMoved({4, 25}, kLButton);
    flatFrame->onMouseUp({4, 25}, kLButton);
    EXPECT_EQ(flat->getValue(), 0.25f);
    EXPECT_EQ(flat->getHandleTop(), 10);
}

} // namespace
} // namespace quor::gui::test
