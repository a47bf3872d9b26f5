/*
 * Checks how a CFrame routes mouse input to its views, holds them by reference count and repaints
 * what has changed. The fixture puts one knob in a frame and attaches a window that records
 * presented areas; a test sends events or values and then reads the knob, the listener's calls or
 * that record. Painting happens on idle, so the redraw tests change something, call idle and
 * compare. addView takes over the creator's reference, so a test that looks at a view after its
 * removal holds a reference of its own.
 */
#include "gui/CFrame.h"

#include "gui/CAnimKnob.h"
#include "gui/COnOffButton.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

// Notes the areas the frame presents.
class RecordingWindow : public IPlatformWindow {
public:
    void presentPixels(const CPixelBuffer& pixels, const CRect& area) override {
        presented.push_back(area);
        lastPixels = &pixels;
    }
    std::vector<CRect> presented;
    const CPixelBuffer* lastPixels = nullptr;
};

// A view that notes every mouse event it gets and handles it.
class RecordingView : public CView {
public:
    using CView::CView;
    CMouseEventResult onMouseDown(CPoint, unsigned) override { return note("down"); }
    CMouseEventResult onMouseMoved(CPoint, unsigned) override { return note("moved"); }
    CMouseEventResult onMouseUp(CPoint, unsigned) override { return note("up"); }
    bool onWheel(CPoint, float, unsigned) override {
        note("wheel");
        return true;
    }
    std::vector<std::string> events;

private:
    CMouseEventResult note(const char* event) {
        events.emplace_back(event);
        return CMouseEventResult::kMouseEventHandled;
    }
};

class CFrameTest : public ::testing::Test {
protected:
    CFrameTest() {
        auto strip = makeKnobStrip();
        // addView takes over the one reference that new gives, so this raw pointer is good as long
        // as the frame holds the knob.
        knob = new CAnimKnob(kKnobRect, &listener, 18, kKnobFrames, kKnobSide, strip.get());
        knob->setTransparency(true);
        frame->addView(knob);
        frame->setPlatformWindow(&window);
    }

    // One press, one move and one release with the left button. From y 20 to y 0 is 20 pixels up,
    // which the tests below expect to add 0.1 to the knob.
    void drag(CPoint from, CPoint to) {
        frame->onMouseDown(from, kLButton);
        frame->onMouseMoved(to, kLButton);
        frame->onMouseUp(to, kLButton);
    }

    const CRect kKnobRect{10, 10, 10 + kKnobSide, 10 + kKnobSide};
    // The listener and the window are declared before the frame and so destroyed after it: a frame
    // destroyed in mid-gesture still sends its end call to a live listener.
    RecordingListener listener;
    RecordingWindow window;
    SharedPointer<CFrame> frame = makeFrame(64, 48);
    CAnimKnob* knob = nullptr;
};

TEST_F(CFrameTest, TopmostViewUnderThePointerGetsTheClick) {
    auto light = makeLight();
    auto* below = new COnOffButton({0, 0, 8, 8}, &listener, 1, light.get());
    auto* above = new COnOffButton({4, 4, 12, 12}, &listener, 2, light.get());
    frame->addView(below);
    frame->addView(above);
    frame->onMouseDown({6, 6}, kLButton);
    frame->onMouseUp({6, 6}, kLButton);
    frame->onMouseDown({2, 2}, kLButton);
    frame->onMouseUp({2, 2}, kLButton);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 2", "changed 2 1", "end 2",
                                                        "begin 1", "changed 1 1", "end 1"}));
}

TEST_F(CFrameTest, PlainViewCoverBlocksTheKnob) {
    auto* cover = new CView(kKnobRect);
    frame->addView(cover);
    drag({15, 20}, {15, 0});
    frame->onWheel({15, 20}, 1.0f, 0);
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
    // A cover that does not accept the mouse lets it through.
    cover->setMouseEnabled(false);
    drag({15, 20}, {15, 0});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
}

TEST_F(CFrameTest, PressHoldsTheMouseUntilRelease) {
    auto* other = new RecordingView({40, 0, 64, 48});
    frame->addView(other);
    frame->onMouseDown({15, 20}, kLButton);
    // The point 50,0 lies inside the other view, but the press was on the knob, so the move and
    // release go there.
    frame->onMouseMoved({50, 0}, kLButton);
    frame->onMouseUp({50, 0}, kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
    EXPECT_TRUE(other->events.empty());
    // Released: moves without a press go nowhere but to a modal view.
    frame->onMouseMoved({50, 10}, 0);
    EXPECT_TRUE(other->events.empty());
}

TEST_F(CFrameTest, ModalViewTakesAllInput) {
    // Attached by setModalView and not by addView; the test's own pointer keeps it alive
    // afterwards. None of the points sent below lies in its rectangle, yet it gets them.
    auto modal = makeShared<RecordingView>(CRect{40, 30, 60, 40});
    ASSERT_TRUE(frame->setModalView(modal.get()));
    EXPECT_EQ(modal->getFrame(), frame.get());
    drag({15, 20}, {15, 0});
    frame->onWheel({15, 20}, 1.0f, 0);
    frame->onMouseMoved({1, 1}, 0);
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(modal->events, (std::vector<std::string>{"down", "moved", "up", "wheel", "moved"}));

    auto second = makeShared<RecordingView>(CRect{0, 0, 5, 5});
    // A second modal view is refused while the first is up; null takes the first down and clears
    // its frame pointer.
    EXPECT_FALSE(frame->setModalView(second.get()));
    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_EQ(modal->getFrame(), nullptr);
    drag({15, 20}, {15, 0});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
}

TEST_F(CFrameTest, AddViewRefusesWhatItCannotHold) {
    // Null, the frame itself, a view already in it and a view held by another frame are refused,
    // and the count stays at one.
    EXPECT_FALSE(frame->addView(nullptr));
    EXPECT_FALSE(frame->addView(frame.get()));
    EXPECT_FALSE(frame->addView(knob));
    auto otherFrame = makeFrame(10, 10);
    auto* view = new CView({0, 0, 5, 5});
    ASSERT_TRUE(otherFrame->addView(view));
    EXPECT_FALSE(frame->addView(view));
    EXPECT_EQ(frame->getNbViews(), 1);
    EXPECT_EQ(frame->getView(0), knob);
    EXPECT_EQ(frame->getView(1), nullptr);
    EXPECT_EQ(frame->getView(-1), nullptr);
}

TEST_F(CFrameTest, RemoveViewKeepsTheViewAliveOnlyWhenAsked) {
    auto* label = new CView({0, 0, 8, 8});
    label->remember(); // the test's own look at it
    frame->addView(label);
    // One reference from new, now the frame's, and one from remember: addView takes over the
    // creator's reference and adds none.
    ASSERT_EQ(label->getNbReference(), 2);

    ASSERT_TRUE(frame->removeView(label, true));
    EXPECT_FALSE(frame->isChild(label));
    EXPECT_EQ(label->getFrame(), nullptr);
    EXPECT_EQ(label->getNbReference(), 2); // the frame's reference came back
    ASSERT_TRUE(frame->addView(label));    // and goes in again
    EXPECT_EQ(frame->getView(1), label);

    ASSERT_TRUE(frame->removeView(label));
    EXPECT_EQ(label->getNbReference(), 1);
    EXPECT_FALSE(frame->removeView(label));
    label->forget();
}

TEST_F(CFrameTest, DestroyedFrameForgetsItsViewsAndEndsGestures) {
    auto* view = new CView({0, 0, 8, 8});
    view->remember();
    frame->addView(view);
    // The extra reference lets the knob be looked at once the frame is gone. The press has no
    // release, so the end call comes from the frame's destruction.
    knob->remember();
    frame->onMouseDown({15, 20}, kLButton);
    frame.reset();
    EXPECT_EQ(view->getNbReference(), 1);
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_EQ(knob->getNbReference(), 1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 18", "end 18"}));
    view->forget();
    knob->forget();
}

TEST_F(CFrameTest, IdleRedrawsAndPresentsOnlyWhatChanged) {
    frame->idle();
    EXPECT_EQ(window.presented, (std::vector<CRect>{{0, 0, 64, 48}}));
    EXPECT_EQ(window.lastPixels, &frame->getPixelBuffer());

    window.presented.clear();
    frame->idle();
    EXPECT_TRUE(window.presented.empty());

    knob->setValue(0.5f);
    frame->idle();
    EXPECT_EQ(window.presented, (std::vector<CRect>{kKnobRect}));

    // Setting the value it already shows changes nothing.
    window.presented.clear();
    knob->setValue(0.5f);
    frame->idle();
    EXPECT_TRUE(window.presented.empty());

    // This view reaches past the frame's corner at 64,48, so the area presented is cut off there.
    auto* view = new CView({50, 40, 70, 60});
    frame->addView(view);
    frame->idle();
    EXPECT_EQ(window.presented, (std::vector<CRect>{{50, 40, 64, 48}}));

    window.presented.clear();
    frame->removeView(view);
    frame->setDirty();
    frame->idle();
    EXPECT_EQ(window.presented, (std::vector<CRect>{{0, 0, 64, 48}}));
}

TEST_F(CFrameTest, OverlappingDirtyAreasAreDrawnOnce) {
    auto light = makeLight();
    auto* overlapping = new COnOffButton({25, 25, 33, 33}, &listener, 1, light.get());
    frame->addView(overlapping);
    // Uses up the first full repaint, so that just the two value changes are recorded. Their
    // squares overlap from 25 to 30 and come out as one area around both.
    frame->idle();
    window.presented.clear();
    knob->setValue(1.0f);
    overlapping->setValue(1.0f);
    frame->idle();
    EXPECT_EQ(window.presented, (std::vector<CRect>{{10, 10, 33, 33}}));
}

// Whatever happens between two idles, redrawing the dirty parts leaves the
// same picture as drawing everything afresh.
TEST_F(CFrameTest, DirtyRedrawMatchesAFullRender) {
    auto light = makeLight();
    auto strip = makeKnobStrip();
    std::vector<CView*> spare;
    // Buttons and knobs alternate and their squares overlap, so drawing order matters. Each view's
    // one reference passes to the frame in addView and comes back through removeView with true.
    for (int i = 0; i < 6; ++i) {
        auto* view =
            i % 2 == 0 ? static_cast<CView*>(new COnOffButton({4 * i, 3 * i, 4 * i + 8, 3 * i + 8},
                                                              &listener, i, light.get()))
                       : new CAnimKnob({5 * i, 2 * i, 5 * i + kKnobSide, 2 * i + kKnobSide},
                                       &listener, i, kKnobFrames, kKnobSide, strip.get());
        view->setTransparency(true);
        spare.push_back(view);
    }
    // The fixed seed repeats the same steps on each run, so a failing step can be reached again.
    // The unsigned product wraps modulo 2 to the 32nd.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int step = 0; step < 300; ++step) {
        CView* view = spare[next(6)];
        switch (next(4)) {
        case 0:
            if (view->getFrame() == nullptr) {
                frame->addView(view);
            }
            break;
        case 1:
            if (view->getFrame() != nullptr) {
                frame->removeView(view, true);
            }
            break;
        default:
            // Values run from 0 to 1 in steps of 1/128: a draw of 64 gives 0.5.
            static_cast<CControl*>(view)->setValue(static_cast<float>(next(129)) / 128.0f);
            break;
        }
        if (next(3) == 0) {
            frame->idle();
            ASSERT_EQ(frame->getPixelBuffer(), frame->renderOffscreen()) << "step " << step;
        }
    }
    // Takes back the reference of a view still in the frame, so that forget releases each view
    // exactly once.
    for (CView* view : spare) {
        if (view->getFrame() != nullptr) {
            frame->removeView(view, true);
        }
        view->forget();
    }
}

TEST_F(CFrameTest, FrameWithoutBackgroundIsBlack) {
    auto bare = makeShared<CFrame>(CRect{0, 0, 4, 4});
    bare->idle();
    EXPECT_EQ(bare->getPixelBuffer(), CPixelBuffer(4, 4, 0xFF000000u));
}

// A background that failed to load (an art size not in the build) is as
// none: a view taken away leaves black, not its own picture behind.
TEST_F(CFrameTest, AnUnloadedBackgroundLeavesNothingOfAViewTakenAway) {
    auto bare = makeShared<CFrame>(CRect{0, 0, 8, 8});
    auto missing = makeShared<CBitmap>(-1);
    ASSERT_FALSE(missing->isLoaded());
    bare->setBackground(missing.get());
    auto cover = makeShared<CView>(CRect{2, 2, 6, 6});
    cover->setBackground(makeKnobStrip().get());
    // release() empties the smart pointer as it hands the reference to the frame, so the address
    // is saved first.
    CView* const shown = cover.get();
    ASSERT_TRUE(bare->addView(cover.release()));
    bare->idle();
    // Makes sure the cover really painted something; otherwise the black picture at the end would
    // prove nothing.
    ASSERT_NE(bare->getPixelBuffer(), CPixelBuffer(8, 8, 0xFF000000u));
    bare->removeView(shown);
    bare->idle();
    EXPECT_EQ(bare->getPixelBuffer(), CPixelBuffer(8, 8, 0xFF000000u));
}

} // namespace
} // namespace quor::gui::test
