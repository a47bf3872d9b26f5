/*
 * Paints fills, outlines, bitmap copies and text into a pixel buffer. Each operation cuts its area
 * down to the clip, which setClipRect has already held to the buffer, so the inner loops write
 * without bounds checks. Text takes glyph images from the font and mixes them into the pixels
 * already there, so whatever lies beneath must be drawn first.
 */
#include "gui/CDrawContext.h"

#include <cstdint>

namespace quor::gui {

namespace {

// Division rounding toward minus infinity, so that centring moves text by
// the same amount whichever side of zero the spare room falls.
int floorHalf(int value) {
    // For -3 this gives -((3 + 1) / 2) = -2, where plain division would give -1.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Mixes one 8-bit channel: coverage 255 gives the text colour, 0 leaves the
// pixel, rounding to nearest in between.
std::uint32_t blendChannel(std::uint32_t ink, std::uint32_t paper, std::uint32_t coverage) {
    // Adding 127 does the rounding: ink 200 over paper 0 at coverage 1 gives (200 + 127) / 255 =
    // 1, where plain division gives 0.
    return (ink * coverage + paper * (255 - coverage) + 127) / 255;
}

std::uint32_t blend(std::uint32_t inkPixel, std::uint32_t paperPixel, std::uint32_t coverage) {
    const std::uint32_t red =
        blendChannel((inkPixel >> 16) & 0xFF, (paperPixel >> 16) & 0xFF, coverage);
    const std::uint32_t green =
        blendChannel((inkPixel >> 8) & 0xFF, (paperPixel >> 8) & 0xFF, coverage);
    const std::uint32_t blue = blendChannel(inkPixel & 0xFF, paperPixel & 0xFF, coverage);
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

} // namespace

CDrawContext::CDrawContext(CPixelBuffer& target) : target(target), clip(target.bounds()) {}

void CDrawContext::setClipRect(const CRect& clip) {
    this->clip = clip.intersection(target.bounds());
}

void CDrawContext::fillRect(const CRect& rect, CColor color) {
    const CRect area = rect.intersection(clip);
    const std::uint32_t pixel = color.toPixel();
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = target.row(y);
        for (int x = area.left; x < area.right; ++x) {
            row[x] = pixel;
        }
    }
}

void CDrawContext::frameRect(const CRect& rect, CColor color) {
    if (rect.isEmpty()) {
        return;
    }
    fillRect({rect.left, rect.top, rect.right, rect.top + 1}, color);
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    // The top and bottom rows already include the corners, so the sides start one row in.
    fillRect({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, color);
    fillRect({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, color);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& destination, CPoint source,
                              bool transparent) {
    // The part of the bitmap that lands in the destination, moved to the
    // destination's place, limits the copy as much as the clip does.
    const CRect available = CRect(0, 0, bitmap.getWidth(), bitmap.getHeight())
                                .offset(destination.left - source.x, destination.top - source.y);
    // With destination.left 10, source.x 3 and a bitmap 8 wide, the bitmap covers columns 7 to 14,
    // so columns 10 to 14 are copied from bitmap columns 3 to 7. This also keeps the reads below
    // inside the bitmap.
    const CRect area = destination.intersection(available).intersection(clip);
    if (area.isEmpty()) {
        return;
    }
    const CPixelBuffer& pixels = bitmap.getPixels();
    const bool leaveOutKey = transparent && bitmap.isKeyed();
    // The top byte is masked off on both sides, so only red, green and blue decide a match.
    const std::uint32_t key = bitmap.getTransparentColor().toPixel() & 0xFFFFFFu;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* from = pixels.row(y - destination.top + source.y);
        std::uint32_t* to = target.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t pixel = from[x - destination.left + source.x];
            if (!leaveOutKey || (pixel & 0xFFFFFFu) != key) {
                to[x] = pixel;
            }
        }
    }
}

void CDrawContext::drawString(std::string_view text, const CRect& rect, CColor color,
                              const CFont& font, CHoriTxtAlign align) {
    const CRect limit = rect.intersection(clip);
    if (limit.isEmpty() || text.empty()) {
        return;
    }
    const int textWidth = font.getStringWidth(text);
    int x = rect.left;
    if (align == kCenterText) {
        // Text wider than the rectangle starts left of it: 13 pixels in 10 start 2 to the left,
        // and the limit cuts both ends.
        x += floorHalf(rect.width() - textWidth);
    } else if (align == kRightText) {
        x = rect.right - textWidth;
    }
    // Centres the line's height, then steps down by the ascent: height 20, ascent 11 and descent 3
    // put the baseline at rect.top + 3 + 11.
    const int baseline =
        rect.top + floorHalf(rect.height() - font.getLineHeight()) + font.getAscent();
    for (char c : text) {
        const CGlyph& glyph = font.glyph(c);
        drawGlyph(font, glyph, {x, baseline}, limit, color);
        // The pen moves on even when the glyph drew nothing, so clipping doesn't shift later
        // characters.
        x += glyph.advance;
    }
}

void CDrawContext::drawGlyph(const CFont& font, const CGlyph& glyph, CPoint pen, const CRect& limit,
                             CColor color) {
    const std::span<const unsigned char> coverage = font.coverage(glyph);
    if (coverage.empty()) {
        return;
    }
    // glyph.top counts upwards from the baseline while rows count downwards, hence the
    // subtraction.
    const CRect image(pen.x + glyph.left, pen.y - glyph.top, pen.x + glyph.left + glyph.width,
                      pen.y - glyph.top + glyph.height);
    const CRect area = image.intersection(limit);
    const std::uint32_t ink = color.toPixel();
    for (int y = area.top; y < area.bottom; ++y) {
        // Counted from the image's own top, not the clipped area's, so a glyph cut off above skips
        // its hidden rows.
        const unsigned char* cover =
            coverage.data() + static_cast<std::size_t>(y - image.top) * glyph.width;
        std::uint32_t* row = target.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t amount = cover[x - image.left];
            if (amount != 0) {
                row[x] = blend(ink, row[x], amount);
            }
        }
    }
}

} // namespace quor::gui
