/*
 * Sets texts on a label and checks the drawn picture, the dirty state and the limits on text. The
 * label fills the whole 60 by 14 frame, so whatever it draws shows up in the frame's buffer. A
 * text becomes visible at the next idle, and one equal to the current text causes no redraw.
 */
#include "gui/CTextLabel.h"

#include "tests/gui/GoldenImage.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>

namespace quor::gui::test {
namespace {

class CTextLabelTest : public ::testing::Test {
protected:
    CTextLabelTest() {
        label = new CTextLabel({0, 0, 60, 14});
        label->setFont(kNormalFont);
        label->setHoriAlign(kCenterText);
        label->setFontColor({255, 255, 255});
        label->setTransparency(true);
        frame->addView(label);
        // Draws the still empty label once, so each test starts with a finished picture and
        // nothing left to redraw.
        frame->idle();
    }

    SharedPointer<CFrame> frame = makeFrame(60, 14);
    CTextLabel* label = nullptr;
};

TEST_F(CTextLabelTest, RendersCentredText) {
    label->setText("-6.02 dB");
    frame->idle();
    expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, "label_centred");
    EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen());
}

TEST_F(CTextLabelTest, EmptyTextDrawsNothing) {
    // Copied, as the idles below overwrite the frame's buffer.
    const CPixelBuffer bare = frame->getPixelBuffer();
    label->setText("on");
    frame->idle();
    EXPECT_NE(frame->getPixelBuffer(), bare);
    // Null counts as an empty text, and getText then returns "" and not null. The old text has to
    // vanish from the picture as well.
    label->setText(nullptr);
    EXPECT_STREQ(label->getText(), "");
    frame->idle();
    EXPECT_EQ(frame->getPixelBuffer(), bare);
}

TEST_F(CTextLabelTest, TextNeverLeavesTheLabel) {
    auto* narrow = new CTextLabel({20, 2, 40, 12}, "200 (22000-22000) Hz");
    frame->addView(narrow);
    const CPixelBuffer bare = frame->renderOffscreen();
    frame->idle();
    const CPixelBuffer& drawn = frame->getPixelBuffer();
    for (int y = 0; y < drawn.getHeight(); ++y) {
        for (int x = 0; x < drawn.getWidth(); ++x) {
            if (!narrow->getViewSize().pointInside({x, y})) {
                ASSERT_EQ(drawn.pixel(x, y), bare.pixel(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST_F(CTextLabelTest, ChangedTextIsRedrawnAndSameTextIsNot) {
    label->setText("50:50");
    EXPECT_TRUE(label->isDirty());
    frame->idle();
    // The idle before this has cleared the dirty flag, so it would be set again only if the same
    // text counted as a change.
    label->setText("50:50");
    EXPECT_FALSE(label->isDirty());
}

// Text beyond the maximum length is dropped without an error.
TEST_F(CTextLabelTest, LongTextIsCut) {
    label->setText(std::string(1000, '9').c_str());
    EXPECT_EQ(std::string(label->getText()).size(), CTextLabel::kMaxTextLength);
}

// Both calls report that nothing was handled, even though the label fills the frame.
TEST_F(CTextLabelTest, MouseDoesNothing) {
    EXPECT_EQ(frame->onMouseDown({30, 7}, kLButton), CMouseEventResult::kMouseEventNotHandled);
    EXPECT_FALSE(frame->onWheel({30, 7}, 1.0f, 0));
}

} // namespace
} // namespace quor::gui::test
