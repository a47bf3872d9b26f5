#pragma once

#include "gui/UiScale.h"

#include <span>
#include <string_view>

namespace quor::gui {

// One pre-rendered character: an 8-bit coverage image (0 = untouched,
// 255 = fully covered), placed relative to the pen on the baseline.
struct CGlyph {
    int left = 0;    // pen to the image's first column
    int top = 0;     // baseline up to the image's first row
    int width = 0;   // image columns
    int height = 0;  // image rows
    int advance = 0; // pen step to the next character, whole pixels
    int offset = 0;  // first coverage byte in the font's table
};

// A font of fixed size whose glyphs were rendered once, ahead of time, so
// that text looks the same on every platform and needs no font engine at run
// time. Covers the printable ASCII characters 32 to 126; any other character
// is drawn as '?'.
class CFont {
public:
    static constexpr char kFirstChar = ' ';
    static constexpr char kLastChar = '~';
    static constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

    constexpr CFont(const char* name, int size, int ascent, int descent,
                    std::span<const CGlyph, kGlyphCount> glyphs,
                    std::span<const unsigned char> coverage)
        : name(name), size(size), ascent(ascent), descent(descent), glyphs(glyphs),
          coverageTable(coverage) {}

    // The face the metrics match, and its character height in pixels.
    const char* getName() const { return name; }
    int getSize() const { return size; }
    // Whole pixels above and below the baseline that a line of text takes.
    int getAscent() const { return ascent; }
    int getDescent() const { return descent; }
    int getLineHeight() const { return ascent + descent; }

    const CGlyph& glyph(char c) const;
    // The glyph's coverage rows, width bytes each; empty if the table is
    // shorter than the glyph claims.
    std::span<const unsigned char> coverage(const CGlyph& glyph) const;
    // The sum of the characters' advances.
    int getStringWidth(std::string_view text) const;

private:
    const char* name;
    int size;
    int ascent;
    int descent;
    std::span<const CGlyph, kGlyphCount> glyphs;
    std::span<const unsigned char> coverageTable;
};

// The kit's standard font: Arial's metrics at a character height of 12
// pixels, normal weight, drawn from Liberation Sans (metric-compatible with
// Arial) rendered with 8-bit anti-aliasing.
extern const CFont kNormalFont;
// The same face for the larger art sizes, 18 and 24 pixels, each rendered at
// its own size with the face's own hinting rather than resampled.
extern const CFont kNormalFont18;
extern const CFont kNormalFont24;

// The standard font for an art size: 12 pixels times the size's factor.
// [any thread] Constant data.
const CFont& normalFontAt(UiScale scale);

} // namespace quor::gui
