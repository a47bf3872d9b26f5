#include "gui/CFont.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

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
    for (const UiScale scale : kUiScales) {
        const CFont& font = normalFontAt(scale);
        SCOPED_TRACE(font.getSize());
        for (char c = CFont::kFirstChar; c <= CFont::kLastChar; ++c) {
            const CGlyph& glyph = font.glyph(c);
            EXPECT_GT(glyph.advance, 0) << c;
            EXPECT_LE(glyph.top, font.getAscent()) << c;
            EXPECT_LE(glyph.height - glyph.top, font.getDescent()) << c;
            if (c != ' ') {
                EXPECT_EQ(font.coverage(glyph).size(),
                          static_cast<std::size_t>(glyph.width * glyph.height))
                    << c;
            }
        }
    }
}

struct FontAtScale {
    UiScale scale;
    const CFont* font;
    int size;
};

constexpr std::array kFontsAtScales{FontAtScale{UiScale::x1, &kNormalFont, 12},
                                    FontAtScale{UiScale::x1_5, &kNormalFont18, 18},
                                    FontAtScale{UiScale::x2, &kNormalFont24, 24}};

TEST(CFontTest, EachArtSizeHasTheFaceRenderedAtTwelvePixelsTimesItsFactor) {
    for (const FontAtScale& row : kFontsAtScales) {
        SCOPED_TRACE(row.size);
        const CFont& font = normalFontAt(row.scale);
        EXPECT_EQ(&font, row.font);
        EXPECT_STREQ(font.getName(), "Arial");
        EXPECT_EQ(font.getSize(), row.size);
        EXPECT_EQ(font.getSize(), scaled(kNormalFont.getSize(), row.scale));
        for (char digit = '0'; digit <= '9'; ++digit) {
            EXPECT_EQ(font.glyph(digit).advance, font.glyph('0').advance) << digit;
        }
    }
}

// A line of text takes room in proportion to the art around it, to a pixel.
TEST(CFontTest, MetricsGrowWithTheScale) {
    for (std::size_t i = 1; i < kFontsAtScales.size(); ++i) {
        const CFont& smaller = *kFontsAtScales[i - 1].font;
        const CFont& larger = *kFontsAtScales[i].font;
        SCOPED_TRACE(larger.getSize());
        EXPECT_GT(larger.getAscent(), smaller.getAscent());
        EXPECT_GT(larger.getDescent(), smaller.getDescent());
        EXPECT_GT(larger.getLineHeight(), smaller.getLineHeight());
        const int expected = scaled(kNormalFont.getLineHeight(), kFontsAtScales[i].scale);
        EXPECT_LE(std::abs(larger.getLineHeight() - expected), 1);
    }
}

// The menus' and read-out's texts at 1.5× and 2× are as wide as the art
// grew, within a pixel a character: hinting rounds each advance (the larger
// sizes come out a little narrower, as 12 pixels rounds its advances up).
TEST(CFontTest, TextWidthsFollowTheFactor) {
    constexpr std::array<std::string_view, 4> kSamples{"Ping-Pong", "-12.04 dB", "Triangle",
                                                       "Band 24dB 3/16 Saw"};
    for (const std::string_view text : kSamples) {
        SCOPED_TRACE(text);
        const int width = kNormalFont.getStringWidth(text);
        const int glyphs = static_cast<int>(text.size());
        const int at2 = normalFontAt(UiScale::x2).getStringWidth(text);
        const int at1_5 = normalFontAt(UiScale::x1_5).getStringWidth(text);
        EXPECT_LE(std::abs(at2 - 2 * width), glyphs) << at2 << " against " << width;
        EXPECT_LE(std::abs(2 * at1_5 - 3 * width), 2 * glyphs) << at1_5 << " against " << width;
        EXPECT_GT(at2, at1_5);
        EXPECT_GT(at1_5, width);
    }
}

// Rendered afresh at 24 pixels, a glyph's strokes and edges fall on its own
// grid: were the 12-pixel table doubled, every 2 × 2 block would be flat.
TEST(CFontTest, TheTwoTimesGlyphsAreNotTheOneTimesGlyphsDoubled) {
    int blocks = 0;
    int unevenBlocks = 0;
    for (char c = 'A'; c <= 'z'; ++c) {
        const CFont& font = normalFontAt(UiScale::x2);
        const CGlyph& glyph = font.glyph(c);
        const auto coverage = font.coverage(glyph);
        for (int y = 0; y + 1 < glyph.height; y += 2) {
            for (int x = 0; x + 1 < glyph.width; x += 2) {
                const auto at = [&](int dx, int dy) {
                    return coverage[static_cast<std::size_t>((y + dy) * glyph.width + x + dx)];
                };
                ++blocks;
                unevenBlocks +=
                    at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(blocks, 1000);
    EXPECT_GT(unevenBlocks, blocks / 5);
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
