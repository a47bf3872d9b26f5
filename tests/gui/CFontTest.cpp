/*
 * Checks the metrics, the glyph table and the string widths of the ready-made kNormalFont. The
 * tests just read that one object, so they need no fixture and may run in any order.
 */
#include "gui/CFont.h"

#include <gtest/gtest.h>

#include <string>

namespace quor::gui::test {
namespace {

// Arial at a character height of 12 pixels, as the editor's texts expect.
TEST(CFontTest, NormalFontHasArialMetricsAtTwelvePixels) {
    EXPECT_STREQ(kNormalFont.getName(), "Arial");
    EXPECT_EQ(kNormalFont.getSize(), 12);
    EXPECT_EQ(kNormalFont.getAscent(), 11);
    EXPECT_EQ(kNormalFont.getDescent(), 3);
    // Figures share one width, so read-outs do not jitter as digits change.
    for (char digit = '0'; digit <= '9'; ++digit) {
        EXPECT_EQ(kNormalFont.glyph(digit).advance, kNormalFont.glyph('0').advance) << digit;
    }
}

TEST(CFontTest, EveryGlyphFitsItsTableAndItsLine) {
    // c has to be able to step past kLastChar for the loop to end, so kLastChar must stay below
    // the largest value of char.
    for (char c = CFont::kFirstChar; c <= CFont::kLastChar; ++c) {
        const CGlyph& glyph = kNormalFont.glyph(c);
        EXPECT_GT(glyph.advance, 0) << c;
        EXPECT_LE(glyph.top, kNormalFont.getAscent()) << c;
        // top counts rows above the baseline, so height minus top is what hangs below it, which
        // may be 3 rows at the most.
        EXPECT_LE(glyph.height - glyph.top, kNormalFont.getDescent()) << c;
        if (c != ' ') {
            EXPECT_EQ(kNormalFont.coverage(glyph).size(),
                      static_cast<std::size_t>(glyph.width * glyph.height))
                << c;
        }
    }
}

TEST(CFontTest, StringWidthAddsAdvances) {
    EXPECT_EQ(kNormalFont.getStringWidth(""), 0);
    EXPECT_EQ(kNormalFont.getStringWidth("Hz"),
              kNormalFont.glyph('H').advance + kNormalFont.glyph('z').advance);
    // Bytes 1 and 255 are each measured as wide as a question mark.
    EXPECT_EQ(kNormalFont.getStringWidth(std::string("\x01\xFF", 2)),
              2 * kNormalFont.glyph('?').advance);
}

} // namespace
} // namespace quor::gui::test
