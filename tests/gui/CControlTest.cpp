/*
 * Checks the value, dirty flag and edit brackets of a bare control, with a listener that records
 * calls as text. The control compares its value with the one last marked as drawn, and reports
 * edits to the listener if it has one.
 */
#include "gui/CControl.h"

#include "tests/gui/RecordingListener.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

class CControlTest : public ::testing::Test {
protected:
    RecordingListener listener;
    SharedPointer<CControl> control = makeShared<CControl>(CRect{0, 0, 10, 10}, &listener, 7);
};

TEST_F(CControlTest, ValueIsHeldToItsRange) {
    struct Case {
        float given;
        float stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{0.25f, 0.25f}, {-0.1f, 0.0f},
                          {1.5f, 1.0f},   {inf, 1.0f},
                          {-inf, 0.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        // Starts each case from 0.5, so a rejected value that left the old one in place would
        // show. NaN has to become 0.
        control->setValue(0.5f);
        control->setValue(c.given);
        EXPECT_EQ(control->getValue(), c.stored) << "given " << c.given;
    }
}

TEST_F(CControlTest, DirtyWhileTheValueDiffersFromTheOneDrawn) {
    control->setDirty(false);
    EXPECT_FALSE(control->isDirty());
    control->setValue(0.5f);
    EXPECT_TRUE(control->isDirty());
    control->setDirty(false);
    EXPECT_FALSE(control->isDirty());
    control->setValue(0.5f);
    EXPECT_FALSE(control->isDirty());
    // Leaving the drawn value and returning to it before a redraw leaves nothing to draw.
    control->setValue(0.0f);
    control->setValue(0.5f);
    EXPECT_FALSE(control->isDirty());
    // Without an argument it forces a redraw although the value is unchanged.
    control->setDirty();
    EXPECT_TRUE(control->isDirty());
}

TEST_F(CControlTest, EditBracketsComeInPairs) {
    // An end without a begin is ignored, and the nested pair adds no calls: the listener sees one
    // begin and one end.
    control->endEdit();
    control->beginEdit();
    control->beginEdit();
    EXPECT_TRUE(control->isEditing());
    control->endEdit();
    control->endEdit();
    EXPECT_FALSE(control->isEditing());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 7", "end 7"}));
}

TEST_F(CControlTest, WorksWithoutAListener) {
    control->setListener(nullptr);
    control->beginEdit();
    control->endEdit();
    EXPECT_TRUE(listener.calls.empty());
}

} // namespace
} // namespace quor::gui::test
