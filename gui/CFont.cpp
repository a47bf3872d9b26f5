/*
 * Finds characters in a font's fixed glyph table, adds up their advances to measure text, and
 * picks the standard font for an art size.
 */
#include "gui/CFont.h"

#include <cstddef>

namespace quor::gui {

const CGlyph& CFont::glyph(char c) const {
    // Where char is signed, bytes above 127 are negative and fail the first test, elsewhere the
    // second.
    if (c < kFirstChar || c > kLastChar) {
        c = '?';
    }
    return glyphs[static_cast<std::size_t>(c - kFirstChar)];
}

std::span<const unsigned char> CFont::coverage(const CGlyph& glyph) const {
    if (glyph.offset < 0 || glyph.width < 0 || glyph.height < 0) {
        return {};
    }
    const std::size_t start = static_cast<std::size_t>(glyph.offset);
    const std::size_t count =
        static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height);
    // Subtracting only once start is known to fit avoids the wrap-around that start + count could
    // have.
    if (start > coverageTable.size() || count > coverageTable.size() - start) {
        return {};
    }
    return coverageTable.subspan(start, count);
}

int CFont::getStringWidth(std::string_view text) const {
    int width = 0;
    for (char c : text) {
        width += glyph(c).advance;
    }
    return width;
}

const CFont& normalFontAt(UiScale scale) {
    switch (scale) {
    case UiScale::x1_5:
        return kNormalFont18;
    case UiScale::x2:
        return kNormalFont24;
    case UiScale::x1:
        break;
    }
    return kNormalFont;
}

} // namespace quor::gui
