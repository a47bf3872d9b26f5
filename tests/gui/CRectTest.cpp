/*
 * Checks the half-open rectangles that hit tests and redraws are built on: left and top belong to
 * a rectangle, right and bottom do not. Each test works on plain values and shares nothing with
 * the others.
 */
#include "gui/CRect.h"

#include <gtest/gtest.h>

namespace quor::gui::test {
namespace {

TEST(CRectTest, RightAndBottomAreExclusive) {
    const CRect rect{10, 20, 13, 22};
    EXPECT_EQ(rect.width(), 3);
    EXPECT_EQ(rect.height(), 2);
    struct Case {
        CPoint point;
        bool inside;
    };
    // The points sit on both sides of each edge: column 12 is the last inside and 13 is already
    // out.
    for (const Case c : {Case{{10, 20}, true}, Case{{12, 21}, true}, Case{{13, 21}, false},
                         Case{{12, 22}, false}, Case{{9, 20}, false}, Case{{10, 19}, false}}) {
        EXPECT_EQ(rect.pointInside(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(CRectTest, RectanglesThatOnlyTouchShareNoPixel) {
    const CRect a{0, 0, 10, 10};
    EXPECT_FALSE(a.rectOverlap({10, 0, 20, 10}));
    EXPECT_TRUE(a.intersection({10, 0, 20, 10}).isEmpty());
    EXPECT_TRUE(a.rectOverlap({9, 9, 20, 20}));
    // Takes the larger left and top, 5 and 0, and the smaller right and bottom, 10 and 7.
    EXPECT_EQ(a.intersection({5, -5, 20, 7}), (CRect{5, 0, 10, 7}));
    EXPECT_EQ(a.unite({20, 20, 30, 25}), (CRect{0, 0, 30, 25}));
    // An empty rectangle adds nothing to a union, whichever side it is on.
    EXPECT_EQ(a.unite(CRect{}), a);
    EXPECT_EQ(CRect{}.unite(a), a);
}

TEST(CRectTest, OffsetAndMoveKeepTheSize) {
    CRect rect{1, 2, 5, 9};
    rect.offset(10, -2);
    EXPECT_EQ(rect, (CRect{11, 0, 15, 7}));
    rect.moveTo({0, 0});
    EXPECT_EQ(rect, (CRect{0, 0, 4, 7}));
}

} // namespace
} // namespace quor::gui::test
