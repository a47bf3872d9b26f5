/*
 * Checks that bitmaps load from resource ids at the expected sizes for each art size, that unknown
 * ids give an empty bitmap, and when a colour key applies. The size tables have to change together
 * with the artwork.
 */
#include "gui/CBitmap.h"

#include "gui/UiScale.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

namespace quor::gui::test {
namespace {

// The editor's thirteen bitmaps load from their resource ids at the sizes the
// layout is built on.
TEST(CBitmapTest, ResourceBitmapsLoadAtTheirSizes) {
    struct Case {
        int id;
        int width;
        int height;
    };
    // Heights cover the whole strip of frames: 4386 is 129 frames of 34 pixels, and 6192 is 129 of
    // 48.
    const Case cases[] = {
        {101, 600, 375}, {102, 33, 4386}, {103, 33, 34},   {104, 49, 6192}, {105, 15, 48},
        {106, 15, 10},   {107, 16, 20},   {108, 13, 26},   {109, 76, 15},   {110, 17, 9},
        {111, 17, 9},    {112, 32, 11},   {113, 400, 250},
    };
    for (const Case& c : cases) {
        const CBitmap bitmap(c.id);
        EXPECT_TRUE(bitmap.isLoaded()) << "id " << c.id;
        EXPECT_EQ(bitmap.getWidth(), c.width) << "id " << c.id;
        EXPECT_EQ(bitmap.getHeight(), c.height) << "id " << c.id;
    }
}

// The same bitmaps at 1.5× and 2× load from the ids bitmapIdAt gives, each
// side and each frame scaled as the panel scales its places.
TEST(CBitmapTest, ScaledBitmapsLoadFromTheirIdsAtTheScaledSizes) {
    struct Case {
        int id;
        int width;
        int frameHeight;
        int frames;
    };
    const Case cases[] = {
        {101, 600, 375, 1}, {102, 33, 34, 129}, {103, 33, 34, 1}, {104, 49, 48, 129},
        {105, 15, 48, 1},   {106, 15, 10, 1},   {107, 16, 10, 2}, {108, 13, 13, 2},
        {109, 76, 15, 1},   {110, 17, 9, 1},    {111, 17, 9, 1},  {112, 32, 11, 1},
        {113, 400, 250, 1},
    };
    for (const UiScale scale : {UiScale::x1_5, UiScale::x2}) {
        for (const Case& c : cases) {
            const int id = resources::bitmapIdAt(c.id, scale);
            const CBitmap bitmap(id);
            EXPECT_TRUE(bitmap.isLoaded()) << "id " << id;
            EXPECT_EQ(bitmap.getWidth(), scaled(c.width, scale)) << "id " << id;
            // Each frame is scaled to whole pixels before multiplying, so that every frame starts
            // on a pixel row. Two frames of 13 at 1.5 times make 38 or 40 rows, depending on the
            // rounding, where scaling the strip of 26 would give 39.
            EXPECT_EQ(bitmap.getHeight(), c.frames * scaled(c.frameHeight, scale)) << "id " << id;
        }
    }
}

TEST(CBitmapTest, MissingResourceGivesAnEmptyBitmap) {
    // 100 and 114 lie just outside the ids in use, 101 to 113.
    for (const int id : {0, 100, 114, -1}) {
        const CBitmap bitmap(id);
        EXPECT_FALSE(bitmap.isLoaded()) << id;
        EXPECT_EQ(bitmap.getWidth(), 0);
        EXPECT_EQ(bitmap.getHeight(), 0);
    }
}

TEST(CBitmapTest, KeyIsUsedOnlyOnceSetAndWhileNotSwitchedOff) {
    CBitmap bitmap(CPixelBuffer(2, 2));
    EXPECT_FALSE(bitmap.isKeyed());
    // Allowing the key is not enough while no colour has been set.
    bitmap.setNoAlpha(false);
    EXPECT_FALSE(bitmap.isKeyed());
    bitmap.setTransparentColor({255, 0, 255});
    EXPECT_TRUE(bitmap.isKeyed());
    EXPECT_EQ(bitmap.getTransparentColor(), (CColor{255, 0, 255}));
    bitmap.setNoAlpha(true);
    EXPECT_FALSE(bitmap.isKeyed());
    // Switching the key off keeps the colour, so switching it on again needs no second
    // setTransparentColor().
    bitmap.setNoAlpha(false);
    EXPECT_TRUE(bitmap.isKeyed());
}

} // namespace
} // namespace quor::gui::test
