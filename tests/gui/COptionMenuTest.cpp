/*
 * Drives a COptionMenu inside a frame by clicks and checks its pop-up list: where it opens, which
 * entry a click picks and what the listener hears. The fixture builds a menu of four entries with
 * the third one current. A click on the field puts the list up as the frame's modal view, so later
 * clicks go to the list wherever they land, and it closes on a choice or on a click outside it.
 * Opening sends begin and closing sends end, with a changed call between them if an entry was
 * chosen.
 */
#include "gui/COptionMenu.h"

#include "gui/COptionMenuPopup.h"
#include "tests/gui/GoldenImage.h"
#include "tests/gui/RecordingListener.h"
#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::gui::test {
namespace {

constexpr int kTag = 16;
const CRect kFieldRect{10, 10, 70, 25};
constexpr int kRowHeight = COptionMenuPopup::kRowHeight;

class COptionMenuTest : public ::testing::Test {
protected:
    COptionMenuTest() {
        scheme->setColors({255, 255, 255}, {3, 151, 255}, {0, 0, 0}, {255, 255, 255},
                          {127, 127, 127});
        scheme->setFont(kNormalFont);
        menu = makeMenu(kFieldRect);
        frame->addView(menu);
        // Starts on Band, the third entry. This reports nothing to the listener: the tests below
        // expect their first call to be the begin of a click.
        menu->setCurrent(2);
    }

    // Returns a menu that is in no frame yet, with the creator's reference: the caller passes it
    // to addView or calls forget.
    COptionMenu* makeMenu(const CRect& rect) {
        auto field = makeMenuField(rect.width());
        auto* created = new COptionMenu(rect, &listener, kTag, field.get());
        created->setFontColor({8, 8, 48});
        created->setScheme(scheme.get());
        for (const char* entry : {"Low", "High", "Band", "Notch"}) {
            created->addEntry(entry);
        }
        return created;
    }

    void click(CPoint where, unsigned buttons = kLButton) {
        frame->onMouseDown(where, buttons);
        frame->onMouseUp(where, buttons);
    }

    // The middle of the pop-up list's row `row`.
    CPoint rowPoint(int row) const {
        // Needs an open list, since the modal view is used unchecked. With 16-pixel rows and a
        // 1-pixel border, row 1 of a list at top 25 gives y = 25 + 1 + 16 + 8 = 50. The 8 is half
        // a row at the x1 scale only.
        const CRect list = frame->getModalView()->getViewSize();
        return {list.left + 10, list.top + COptionMenuPopup::kBorder + row * kRowHeight + 8};
    }

    RecordingListener listener;
    SharedPointer<COptionMenuScheme> scheme = makeShared<COptionMenuScheme>();
    SharedPointer<CFrame> frame = makeFrame(100, 100);
    COptionMenu* menu = nullptr;
};

TEST_F(COptionMenuTest, RendersClosedAndOpen) {
    frame->idle();
    expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, "menu_closed");
    click({40, 17});
    ASSERT_TRUE(menu->isOpen());
    frame->idle();
    expectMatchesGolden(frame->getPixelBuffer(), QUOR_GUI_GOLDEN_DIR, "menu_open");
    EXPECT_EQ(frame->getPixelBuffer(), frame->renderOffscreen());
}

TEST_F(COptionMenuTest, ListOpensBelowTheFieldWithARowPerEntry) {
    click({40, 17});
    const CView* list = frame->getModalView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getViewSize(), (CRect{10, 25, 70, 25 + 4 * kRowHeight + 2}));
    // The current entry is highlighted until the pointer picks another row.
    const auto* popup = static_cast<const COptionMenuPopup*>(list);
    EXPECT_EQ(popup->getHighlightedRow(), 2);
    frame->onMouseMoved(rowPoint(0), 0);
    EXPECT_EQ(popup->getHighlightedRow(), 0);
}

// The scheme's art size grows the list's rows, outline and margins; a row's
// middle still picks its entry.
TEST_F(COptionMenuTest, ListRowsGrowWithTheSchemesArtSize) {
    struct Case {
        UiScale scale;
        int rowHeight;
        int border;
    };
    const Case cases[] = {{UiScale::x1, 16, 1}, {UiScale::x1_5, 24, 2}, {UiScale::x2, 32, 2}};
    for (const Case& c : cases) {
        scheme->setScale(c.scale);
        const CRect list = COptionMenuPopup::placement(*menu, frame->getFrameBounds());
        EXPECT_EQ(list.height(), 4 * c.rowHeight + 2 * c.border);
        EXPECT_GE(list.width(), kNormalFont.getStringWidth("Notch") +
                                    2 * COptionMenuPopup::textMargin(c.scale) + 2 * c.border);
        click({40, 17});
        ASSERT_TRUE(menu->isOpen());
        const CRect shown = frame->getModalView()->getViewSize();
        // Worked out from the case and not by rowPoint, which knows one row height only. At x2 the
        // list is 4 * 32 + 2 * 2 = 132 pixels high, more than the 100-pixel frame, and its last
        // row is still picked.
        click({shown.left + 10, shown.top + c.border + 3 * c.rowHeight + c.rowHeight / 2});
        EXPECT_FALSE(menu->isOpen());
        EXPECT_EQ(menu->getCurrent(), 3);
        // Leaves entry 3, so that the next scale's pick of it is a real change.
        menu->setCurrent(0);
    }
}

TEST_F(COptionMenuTest, ChoosingAnEntryReportsItAndCloses) {
    click({40, 17});
    click(rowPoint(1));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrent(), 1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "changed 16 1", "end 16"}));
}

TEST_F(COptionMenuTest, ChoosingTheCurrentEntryStillReportsIt) {
    click({40, 17});
    click(rowPoint(2));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "changed 16 2", "end 16"}));
}

TEST_F(COptionMenuTest, ClickOutsideClosesWithoutChange) {
    click({40, 17});
    click({95, 5});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "end 16"}));
    // Closed means closed: the next click on the field opens it again.
    click({40, 17});
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(COptionMenuTest, ClickOnTheFieldWhileOpenClosesWithoutChange) {
    click({40, 17});
    // The list gets this click, not the field, so the menu closes and does not open again at once.
    click({40, 17});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "end 16"}));
}

TEST_F(COptionMenuTest, ListStaysInsideTheFrame) {
    struct Case {
        CRect field;
        CRect list;
    };
    // With 16-pixel rows this is 66. The first field has room above it, 80 - 66 = 14; the second
    // has not, 40 - 66 being negative, so its list runs from 34 to the frame's bottom and covers
    // the field.
    const int height = 4 * kRowHeight + 2;
    const Case cases[] = {
        // No room below: above the field.
        {{10, 80, 70, 95}, {10, 80 - height, 70, 80}},
        // Room neither below nor above: as low as fits.
        {{10, 40, 70, 55}, {10, 100 - height, 70, 100}},
        // Against the right edge: moved left.
        {{60, 10, 120, 25}, {40, 25, 100, 25 + height}},
    };
    for (const Case& c : cases) {
        auto* other = makeMenu(c.field);
        EXPECT_EQ(COptionMenuPopup::placement(*other, frame->getFrameBounds()), c.list)
            << "field at " << c.field.left << ", " << c.field.top;
        other->forget();
    }
}

TEST_F(COptionMenuTest, ListIsWideEnoughForTheLongestEntry) {
    auto* narrow = makeMenu({0, 0, 20, 15});
    narrow->addEntry("Ping-Pong");
    const int textWidth = kNormalFont.getStringWidth("Ping-Pong");
    const CRect list = COptionMenuPopup::placement(*narrow, frame->getFrameBounds());
    EXPECT_EQ(list.width(), textWidth + 2 * COptionMenuPopup::kTextMargin + 2);
    narrow->forget();
}

TEST_F(COptionMenuTest, DisabledEntryCannotBeChosen) {
    menu->addEntry("Off", false);
    click({40, 17});
    // Five rows take 82 pixels and no longer fit below the field, so the list sits higher;
    // rowPoint reads its actual position and still finds row 4.
    frame->onMouseMoved(rowPoint(4), 0);
    const auto* popup = static_cast<const COptionMenuPopup*>(frame->getModalView());
    EXPECT_EQ(popup->getHighlightedRow(), 2);
    click(rowPoint(4));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16"}));
}

TEST_F(COptionMenuTest, ValueIsTheEntryIndex) {
    // The editor sets a normalised value first and then the entry.
    menu->setValue(2.0f / 3.0f);
    // Two thirds gives entry 0: the fraction is cut off, as rounding would give 1.
    EXPECT_EQ(menu->getCurrent(), 0);
    EXPECT_TRUE(menu->setCurrent(3));
    EXPECT_EQ(menu->getValue(), 3.0f);
    EXPECT_EQ(menu->getMax(), 3.0f);
    EXPECT_FALSE(menu->setCurrent(4));
    EXPECT_FALSE(menu->setCurrent(-1));
    EXPECT_EQ(menu->getCurrent(), 3);
    menu->setValue(99.0f);
    EXPECT_EQ(menu->getCurrent(), 3);
}

TEST_F(COptionMenuTest, EntriesAreBounded) {
    auto empty = makeShared<COptionMenu>(kFieldRect, &listener, kTag);
    EXPECT_EQ(empty->getCurrent(), -1);
    EXPECT_FALSE(empty->addEntry(nullptr));
    EXPECT_TRUE(empty->addEntry(std::string(1000, 'x').c_str()));
    EXPECT_EQ(empty->getEntry(0).size(), COptionMenu::kMaxEntryLength);
    // Ends when addEntry refuses; the shortened long entry above counts towards the limit too.
    while (empty->addEntry("e")) {
    }
    EXPECT_EQ(empty->getNbEntries(), COptionMenu::kMaxEntries);
    EXPECT_EQ(empty->getEntry(-1), "");
    EXPECT_EQ(empty->getEntry(COptionMenu::kMaxEntries), "");
}

TEST_F(COptionMenuTest, EmptyMenuDoesNotOpen) {
    auto* empty = new COptionMenu({0, 80, 30, 95}, &listener, 17);
    frame->addView(empty);
    click({5, 85});
    // With no entries there is no list, and no gesture is begun either.
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(COptionMenuTest, RemovingTheOpenMenuClosesItsListAndGesture) {
    click({40, 17});
    // removeView drops the frame's reference, so the test takes one to be able to ask the menu
    // afterwards.
    menu->remember();
    ASSERT_TRUE(frame->removeView(menu));
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "end 16"}));
    menu->forget();
}

TEST_F(COptionMenuTest, ClosingTheFrameWhileOpenEndsTheGesture) {
    click({40, 17});
    // The fixture's menu goes with the frame, so what is left to ask is the listener, which
    // outlives both.
    frame.reset();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begin 16", "end 16"}));
}

} // namespace
} // namespace quor::gui::test
