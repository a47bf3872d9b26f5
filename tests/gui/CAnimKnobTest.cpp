/*
 * Drives a knob through its frame with mouse and wheel events and checks its value, its film
 * frame, its picture and the calls its listener gets. The fixture builds a new frame, knob and
 * listener for each test, and drag() plays a whole press, move and release. RecordingListener
 * keeps the calls as text in order, so comparing the list also proves that no extra call was made.
 * Upward movement, towards smaller y, raises the value.
 */
#include "gui/CAnimKnob.h"

#include "tests/gui/GoldenImage.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

// Appears in the recorded calls, as in "begin 18".
constexpr int kTag = 18;
const CRect kKnobRect{4, 6, 4 + kKnobSide, 6 + kKnobSide};

class CAnimKnobTest : public ::testing::Test {
protected:
    CAnimKnobTest() {
        auto strip = makeKnobStrip();
        knob = new CAnimKnob(kKnobRect, &listener, kTag, kKnobFrames, kKnobSide, strip.get());
        knob->setTransparency(true);
        frame->addView(knob);
    }

    // A press at `from`, moves through `path`, and the release at its end.
    void drag(CPoint from, const std::vector<CPoint>& path, unsigned modifiers = 0) {
        frame->onMouseDown(from, kLButton | modifiers);
        for (const CPoint point : path) {
            frame->onMouseMoved(point, kLButton | modifiers);
        }
        frame->onMouseUp(path.empty() ? from : path.back(), kLButton | modifiers);
    }

    // Declared before frame so that it is destroyed after it: the knob holds the listener's
    // address.
    RecordingListener listener;
    SharedPointer<CFrame> frame = makeFrame(28, 32);
    CAnimKnob* knob = nullptr;
};

TEST_F(CAnimKnobTest, ValueShowsNearestFilmFrame) {
    struct Case {
        float value;
        int frame;
    };
    // The value times 128 is rounded to the nearest frame: 1/256 gives exactly 0.5 and goes up to
    // 1, 1/257 gives about 0.498 and stays at 0. Values outside 0 to 1 show the end frames.
    const Case cases[] = {{0.0f, 0},       {0.5f, 64},      {1.0f, 128}, {0.25f, 32},
                          {1.0f / 256, 1}, {1.0f / 257, 0}, {-0.5f, 0},  {7.0f, 128}};
    for (const Case& c : cases) {
        knob->setValue(c.value);
        EXPECT_EQ(knob->getFrameIndex(), c.frame) << "value " << c.value;
    }
}

TEST_F(CAnimKnobTest, RendersMinimumMiddleAndMaximumFrames) {
    for (const auto& [value, name] :
         {std::pair{0.0f, "knob_frame0"}, std::pair{0.5f, "knob_frame64"},
          std::pair{1.0f, "knob_frame128"}}) {
        knob->setValue(value);
        // The picture is read from the frame's buffer, so the new value has to be drawn into it
        // first.
        frame->idle();
        expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, name);
        // Redrawing only the changed knob gives the same picture as drawing
        // everything afresh.
        EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen()) << name;
    }
}

TEST_F(CAnimKnobTest, VerticalDragTurnsByTwoHundredPixelsPerRange) {
    // 10 pixels up are 10 / 200 = 0.05, and 50 in all are 0.25. The path leaves the knob at y =
    // -30, yet the drag goes on.
    drag({10, 20}, {{10, 10}, {10, -30}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    // A new press starts from the value reached: 50 pixels down take 0.25 back to 0.
    drag({10, 20}, {{10, 70}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"begin 18", "changed 18 0.05", "changed 18 0.25", "end 18",
                                        "begin 18", "changed 18 0", "end 18"}));
    for (CDrawContext* context : listener.contexts) {
        EXPECT_EQ(context, nullptr);
    }
}

TEST_F(CAnimKnobTest, DragPastAnEndTurnsBackAtOnce) {
    knob->setValue(0.9f);
    // The first move asks for 0.9 + 0.5 and stops at 1. Measured from the press instead, the end
    // point would be 60 pixels up and the value would stay at 1.
    drag({10, 20}, {{10, -80}, {10, -40}});
    // Clamped at 1 at y = -80; the 40 pixels back down count in full.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.8f);
}

TEST_F(CAnimKnobTest, ShiftDragIsTenTimesFiner) {
    // 20 pixels at 2000 per range give 0.01.
    drag({10, 20}, {{10, 0}}, kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.01f);
    // Letting go of shift mid-drag changes the rate from there, no jump.
    frame->onMouseDown({10, 20}, kLButton | kShift);
    frame->onMouseMoved({10, 0}, kLButton | kShift);
    // The value goes from 0.01 to 0.02 with shift, then this plain move adds 20 / 200 = 0.1.
    // Applying the new rate to the whole drag would give 0.21 instead.
    frame->onMouseMoved({10, -20}, kLButton);
    frame->onMouseUp({10, -20}, kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.12f);
}

// At a larger art size a turn takes the factor times the pixels, plain and
// fine alike, so the same share of the window turns it as far.
TEST_F(CAnimKnobTest, ATurnTakesMorePixelsAtALargerArtSize) {
    struct Case {
        UiScale scale;
        int pixels;
        unsigned modifiers;
        float value;
    };
    // At 1.5 times the range takes 300 pixels, so 75 give 0.25; with shift it takes 3000, so 30
    // give 0.01.
    const Case cases[] = {
        {UiScale::x1, 50, 0, 0.25f},        {UiScale::x1_5, 75, 0, 0.25f},
        {UiScale::x2, 100, 0, 0.25f},       {UiScale::x2, 50, 0, 0.125f},
        {UiScale::x1_5, 30, kShift, 0.01f}, {UiScale::x2, 40, kShift, 0.01f},
        {UiScale::x2, 400, 0, 1.0f},
    };
    for (const Case& c : cases) {
        // The same knob serves all cases, so each must start from 0 again.
        knob->setValue(0.0f);
        knob->setScale(c.scale);
        drag({10, 20}, {{10, 20 - c.pixels}}, c.modifiers);
        EXPECT_FLOAT_EQ(knob->getValue(), c.value) << c.pixels << " px";
    }
}

TEST_F(CAnimKnobTest, ClickWithoutMovementIsAnEmptyGesture) {
    // With an empty path the release falls on the pressed point, and begin and end still come as a
    // pair.
    drag({10, 20}, {});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 18", "end 18"}));
}

TEST_F(CAnimKnobTest, OnlyTheLeftButtonTurns) {
    EXPECT_EQ(frame->onMouseDown({10, 20}, kRButton), CMouseEventResult::kMouseEventNotHandled);
    // The refused press must leave no drag behind that these events could continue.
    frame->onMouseMoved({10, 0}, kRButton);
    frame->onMouseUp({10, 0}, kRButton);
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(CAnimKnobTest, WheelNotchIsOneFrameAndAGestureOfItsOwn) {
    // One notch adds 1 / 128 = 0.0078125, and three more reach 4 / 128 = 0.03125. Ten back would
    // pass the end and stop at 0.
    EXPECT_TRUE(frame->onWheel({10, 20}, 1.0f, 0));
    EXPECT_EQ(knob->getFrameIndex(), 1);
    EXPECT_TRUE(frame->onWheel({10, 20}, 3.0f, 0));
    EXPECT_EQ(knob->getFrameIndex(), 4);
    EXPECT_TRUE(frame->onWheel({10, 20}, -10.0f, 0));
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"begin 18", "changed 18 0.0078125", "end 18", "begin 18",
                                        "changed 18 0.03125", "end 18", "begin 18", "changed 18 0",
                                        "end 18"}));
}

TEST_F(CAnimKnobTest, NonFiniteWheelIsIgnored) {
    knob->setValue(0.5f);
    // False means not handled. Clamping alone would not do: an infinite notch would jump to an end
    // of the range.
    EXPECT_FALSE(frame->onWheel({10, 20}, std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_FALSE(knob->onWheel({10, 20}, std::numeric_limits<float>::infinity(), 0));
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(CAnimKnobTest, RemovingTheKnobMidDragEndsTheGesture) {
    frame->onMouseDown({10, 20}, kLButton);
    frame->onMouseMoved({10, 10}, kLButton);
    // Removal itself must send the end call, since the release below no longer reaches the knob; a
    // begin without its end would leave the gesture open.
    ASSERT_TRUE(frame->removeView(knob, true));
    frame->onMouseMoved({10, 0}, kLButton);
    frame->onMouseUp({10, 0}, kLButton);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 18", "changed 18 0.05", "end 18"}));
    // The knob outlives its removal, so the test gives up its reference here, after the last
    // event.
    knob->forget();
}

} // namespace
} // namespace quor::gui::test
