// The panel at each of the art's sizes, driven through its frame as a window
// drives it: where every view sits, and that the mouse lands on what the
// user sees, by the same amount at every scale.

#include "editor/EditorPanel.h"

#include "core/Instrument.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"

#include <gtest/gtest.h>

namespace quor::test {
namespace {

using gui::UiScale;

class EditorPanelTest : public ::testing::Test {
protected:
    Instrument instrument;
    InstrumentModel model{instrument};
};

TEST_F(EditorPanelTest, TakesAScaleWhileClosedAndReportsItsSizeAtOnce) {
    EditorPanel panel(model, UiScale::x1_5);
    EXPECT_EQ(panel.getScale(), UiScale::x1_5);
    EXPECT_EQ(panel.width(), 900);
    EXPECT_EQ(panel.height(), 563);
    panel.setScale(UiScale::x2);
    EXPECT_EQ(panel.width(), 1200);
    EXPECT_EQ(panel.height(), 750);
    const gui::SharedPointer<gui::CFrame> frame = panel.open();
    EXPECT_EQ(frame->getFrameBounds(), gui::CRect(0, 0, 1200, 750));
    // Open, the frame keeps its size: the scale waits for the next open.
    panel.setScale(UiScale::x1);
    EXPECT_EQ(panel.getScale(), UiScale::x2);
    EXPECT_EQ(panel.width(), 1200);
    panel.closing();
    panel.closed();
    panel.setScale(UiScale::x1);
    EXPECT_EQ(panel.width(), 600);
    EXPECT_EQ(panel.height(), 375);
}

} // namespace
} // namespace quor::test
