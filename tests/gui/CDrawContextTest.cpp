/*
 * Draws into small pixel buffers and compares the result pixel by pixel. A CDrawContext writes
 * straight into the buffer it was built on, so each test makes the buffer first, draws, and then
 * reads the buffer itself. Blits, fills and outlines are checked against hand-made pictures, and
 * text against the font's own coverage data or a second drawing. Clipping is checked through the
 * pixels that must keep the paper colour.
 */
#include "gui/CDrawContext.h"

#include "tests/gui/TestArtwork.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quor::gui::test {
namespace {

// Its red, green and blue all differ, so swapped channels would show in the blending test.
constexpr std::uint32_t kPaper = 0xFF102030u;
const std::uint32_t kRed = CColor{255, 0, 0}.toPixel();

// A 3 × 2 bitmap: red, magenta, green / blue, white, magenta.
SharedPointer<CBitmap> smallBitmap() {
    const std::uint32_t magenta = kMagenta.toPixel();
    return makeShared<CBitmap>(
        CPixelBuffer(3, 2, {kRed, magenta, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, magenta}));
}

TEST(CDrawContextTest, TransparentBlitLeavesOutTheKeyColourOnly) {
    auto bitmap = smallBitmap();
    bitmap->setTransparentColor(kMagenta);
    struct Case {
        bool transparent;
        bool noAlpha;
        bool keyShown;
    };
    // The key colour is left out just when the call asks for transparency and noAlpha is off;
    // either one alone decides for an opaque copy.
    for (const Case c :
         {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
        bitmap->setNoAlpha(c.noAlpha);
        CPixelBuffer target(3, 2, kPaper);
        CDrawContext context(target);
        context.drawBitmap(*bitmap, {0, 0, 3, 2}, {}, c.transparent);
        EXPECT_EQ(target.pixel(0, 0), kRed);
        EXPECT_EQ(target.pixel(1, 0), c.keyShown ? kMagenta.toPixel() : kPaper)
            << c.transparent << c.noAlpha;
        EXPECT_EQ(target.pixel(2, 1), c.keyShown ? kMagenta.toPixel() : kPaper);
    }
}

TEST(CDrawContextTest, BitmapWithoutKeyIsOpaqueEvenWhenTransparent) {
    auto bitmap = smallBitmap();
    CPixelBuffer target(3, 2, kPaper);
    CDrawContext context(target);
    // No key colour was set on this bitmap, so its magenta pixels are copied like the others.
    context.drawBitmap(*bitmap, {0, 0, 3, 2}, {}, true);
    EXPECT_EQ(target, bitmap->getPixels());
}

TEST(CDrawContextTest, BlitCopiesOnlyWhatTheBitmapAndTheClipHold) {
    auto bitmap = smallBitmap();
    CPixelBuffer target(6, 6, kPaper);
    CDrawContext context(target);
    // From source (1, 1) only two pixels exist; the rest of the destination
    // stays untouched.
    context.drawBitmap(*bitmap, {2, 2, 6, 6}, {1, 1});
    CPixelBuffer expected(6, 6, kPaper);
    // The source row y = 1 holds white and magenta from x = 1 on, and these land at (2, 2) and (3,
    // 2).
    expected.setPixel(2, 2, 0xFFFFFFFFu);
    expected.setPixel(3, 2, kMagenta.toPixel());
    EXPECT_EQ(target, expected);

    CPixelBuffer clipped(6, 6, kPaper);
    CDrawContext clipping(clipped);
    // Right and bottom are exclusive, so this leaves column 1 alone. The fill then covers what the
    // blit drew there, and the other columns show that both calls kept to the clip.
    clipping.setClipRect({1, 0, 2, 6});
    clipping.drawBitmap(*bitmap, {0, 0, 3, 2});
    clipping.fillRect({-100, -100, 100, 100}, {0, 0, 0});
    CPixelBuffer expectedClip(6, 6, kPaper);
    for (int y = 0; y < 6; ++y) {
        expectedClip.setPixel(1, y, 0xFF000000u);
    }
    EXPECT_EQ(clipped, expectedClip);
}

TEST(CDrawContextTest, BlitFromOutsideTheBitmapDrawsNothing) {
    auto bitmap = smallBitmap();
    CPixelBuffer target(4, 4, kPaper);
    CDrawContext context(target);
    // The source starts at row 5 of a bitmap 2 rows high, then at columns -9 to -6, left of it;
    // the last bitmap has no pixels at all.
    context.drawBitmap(*bitmap, {0, 0, 4, 4}, {0, 5});
    context.drawBitmap(*bitmap, {0, 0, 4, 4}, {-9, 0});
    context.drawBitmap(CBitmap(CPixelBuffer{}), {0, 0, 4, 4});
    EXPECT_EQ(target, CPixelBuffer(4, 4, kPaper));
}

TEST(CDrawContextTest, FrameRectOutlinesTheInside) {
    CPixelBuffer target(4, 4, kPaper);
    CDrawContext context(target);
    context.frameRect({0, 0, 4, 4}, {255, 0, 0});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The right and bottom lines lie at 3, inside the exclusive edge at 4.
            const bool edge = x == 0 || y == 0 || x == 3 || y == 3;
            EXPECT_EQ(target.pixel(x, y), edge ? kRed : kPaper) << x << ", " << y;
        }
    }
}

// Text blends its colour over what is there by coverage, rounding to
// nearest in integers: coverage c mixes (ink × c + paper × (255 − c) + 127) / 255.
TEST(CDrawContextTest, TextBlendsByCoverage) {
    const CGlyph& glyph = kNormalFont.glyph('W');
    const auto coverage = kNormalFont.coverage(glyph);
    // Without coverage data the comparison below would have nothing to prove.
    ASSERT_FALSE(coverage.empty());
    const CRect rect{0, 0, 20, 14};
    CPixelBuffer target(20, 14, kPaper);
    CDrawContext context(target);
    context.drawString("W", rect, {255, 200, 0}, kNormalFont, kLeftText);

    // Left-aligned, centred vertically: 14 rows hold exactly one line.
    const int baseline = kNormalFont.getAscent();
    int partial = 0;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const std::uint32_t c = coverage[static_cast<std::size_t>(y * glyph.width + x)];
            // With c = 128, red is (32640 + 2032 + 127) / 255 = 136; without the 127 the division
            // would cut 135.97 down to 135.
            const std::uint32_t red = (255 * c + 0x10 * (255 - c) + 127) / 255;
            const std::uint32_t green = (200 * c + 0x20 * (255 - c) + 127) / 255;
            const std::uint32_t blue = (0 * c + 0x30 * (255 - c) + 127) / 255;
            const std::uint32_t expected = 0xFF000000u | (red << 16) | (green << 8) | blue;
            // The glyph's left counts from the pen, here x = 0, and its top upwards from the
            // baseline.
            EXPECT_EQ(target.pixel(glyph.left + x, baseline - glyph.top + y), expected)
                << x << ", " << y;
            // Counts pixels that are neither empty nor full. With none of them, the rounding above
            // would go untested.
            partial += c > 0 && c < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 0) << "the font should be anti-aliased";
}

TEST(CDrawContextTest, TextIsPlacedByAlignmentAndCentredVertically) {
    struct Case {
        CHoriTxtAlign align;
        int penX;
    };
    const int width = kNormalFont.getStringWidth("Hz");
    const CRect rect{3, 5, 43, 24}; // 40 wide, 19 high
    // Centring halves the free width in whole pixels, and right alignment ends the text at the
    // exclusive edge, 43.
    for (const Case c : {Case{kLeftText, 3}, Case{kCenterText, 3 + (40 - width) / 2},
                         Case{kRightText, 43 - width}}) {
        CPixelBuffer expected(50, 30, kPaper);
        CDrawContext single(expected);
        // The same text drawn at its expected pen position in a rectangle that
        // fits it exactly, a line high.
        const int top = 5 + (19 - kNormalFont.getLineHeight()) / 2;
        single.drawString("Hz", {c.penX, top, c.penX + width, top + kNormalFont.getLineHeight()},
                          {255, 255, 255}, kNormalFont, kLeftText);
        CPixelBuffer target(50, 30, kPaper);
        CDrawContext context(target);
        context.drawString("Hz", rect, {255, 255, 255}, kNormalFont, c.align);
        // Compares whole buffers, so a stray pixel anywhere fails too.
        EXPECT_EQ(target, expected) << "alignment " << c.align;
    }
}

TEST(CDrawContextTest, CharacterOutsideAsciiIsDrawnAsQuestionMark) {
    CPixelBuffer unknown(20, 14, kPaper);
    CPixelBuffer question(20, 14, kPaper);
    CDrawContext(unknown).drawString("\xB5", {0, 0, 20, 14}, {255, 255, 255});
    CDrawContext(question).drawString("?", {0, 0, 20, 14}, {255, 255, 255});
    EXPECT_EQ(unknown, question);
    // Two blank buffers would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(unknown, CPixelBuffer(20, 14, kPaper));
}

TEST(CDrawContextTest, ClipNeverLeavesTheBuffer) {
    CPixelBuffer target(4, 4, kPaper);
    CDrawContext context(target);
    context.setClipRect({-10, -10, 100, 100});
    EXPECT_EQ(context.getClipRect(), (CRect{0, 0, 4, 4}));
    // Starts left of and above the buffer and runs past its edges, so clipping has to cut glyphs
    // on several sides.
    context.drawString("WWWWWWWW", {-30, -5, 60, 20}, {0, 0, 0});
    // A copy of the picture so far, to show that the next fill changes nothing.
    const CPixelBuffer drawn = target;
    // Lies wholly outside the 4 × 4 buffer, so cutting it to the buffer leaves an empty clip and
    // the black fill has no effect.
    context.setClipRect({10, 10, 20, 20});
    EXPECT_TRUE(context.getClipRect().isEmpty());
    context.fillRect({0, 0, 4, 4}, {0, 0, 0});
    EXPECT_EQ(target, drawn);
}

} // namespace
} // namespace quor::gui::test
