/*
 * Draws and measures UTF-8 text with FreeType, blending glyph coverage into a layer. Measuring and
 * drawing walk the text the same way, with the same kerning and unhinted advances, so centred and
 * right-aligned text can be placed by measuring first. The pen moves in fractions of a pixel,
 * while the baseline is rounded to a whole row. One face is shared by all calls, so each sets its
 * size before loading glyphs.
 */
#include "tools/artwork/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <stdexcept>
#include <vector>

namespace quor::artwork {

namespace {

// The lead byte tells how many bytes follow, and each of those adds six bits: E2 82 AC becomes
// 0x20AC. Nothing is validated; a sequence cut short by the end of the text yields the bits read
// so far.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = lead;
        if (lead >= 0xF0) {
            extra = 3;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            extra = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            extra = 1;
            code = lead & 0x1Fu;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        }
        result.push_back(code);
    }
    return result;
}

// Embedded bitmaps are refused so that scalable fonts give outlines, which draw() can shift by
// part of a pixel.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

} // namespace

TextRenderer::TextRenderer(const std::string& fontPath) {
    if (FT_Init_FreeType(&library_) != 0) {
        throw std::runtime_error("FreeType did not start");
    }
    if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
        // The destructor does not run when a constructor throws, so the library has to be released
        // here.
        FT_Done_FreeType(library_);
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

TextRenderer::~TextRenderer() {
    // The face goes first: closing the library would destroy it too and leave the pointer
    // dangling.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void TextRenderer::setSize(double pixelSize) const {
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel, so 12 pixels become
    // 768. A width of 0 means the same as the height.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0)), 72, 72);
}

double TextRenderer::measure(std::string_view text, double pixelSize) const {
    setSize(pixelSize);
    double width = 0.0;
    FT_UInt previous = 0;
    for (char32_t code : decodeUtf8(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(face_, code);
        // Index 0 stands both for no previous glyph and for a character the font lacks, so neither
        // causes kerning.
        if (previous != 0 && FT_HAS_KERNING(face_)) {
            FT_Vector kern{};
            FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNFITTED, &kern);
            width += kern.x / 64.0;
        }
        if (FT_Load_Glyph(face_, glyph, kLoadFlags) == 0) {
            // The linear advance is a 16.16 fixed-point number, free of the rounding that hinting
            // applies to the ordinary advance.
            width += face_->glyph->linearHoriAdvance / 65536.0;
        }
        previous = glyph;
    }
    return width;
}

void TextRenderer::draw(Layer& layer, std::string_view text, double x, double baseline,
                        double pixelSize, Rgb colour, double opacity) const {
    setSize(pixelSize);
    const long baselineRow = std::lround(baseline);
    double pen = x;
    FT_UInt previous = 0;
    for (char32_t code : decodeUtf8(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(face_, code);
        if (previous != 0 && FT_HAS_KERNING(face_)) {
            FT_Vector kern{};
            FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNFITTED, &kern);
            pen += kern.x / 64.0;
        }
        previous = glyph;
        if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0) {
            continue;
        }
        FT_GlyphSlot slot = face_->glyph;
        const double advance = slot->linearHoriAdvance / 65536.0;
        // Splits the pen into a whole column and 64ths of a pixel: 10.3 gives column 10 and a
        // shift of 19. The shift must be applied before rendering, as it changes the coverage
        // along the glyph's edges.
        const double whole = std::floor(pen);
        const auto fraction = static_cast<FT_Pos>(std::lround((pen - whole) * 64.0));
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Translate(&slot->outline, fraction, 0);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            const long left = static_cast<long>(whole) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline while rows grow downwards, hence the
            // subtraction.
            const long top = baselineRow - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int px = static_cast<int>(left + column);
                    const int py = static_cast<int>(top + row);
                    const unsigned char level =
                        bitmap.buffer[static_cast<long>(row) * bitmap.pitch + column];
                    if (level == 0 || !layer.contains(px, py)) {
                        continue;
                    }
                    Rgba& target = layer.at(px, py);
                    target = over(paint(colour, level / 255.0 * opacity), target);
                }
            }
        }
        pen += advance;
    }
}

void TextRenderer::drawCentred(Layer& layer, std::string_view text, double centreX, double baseline,
                               double pixelSize, Rgb colour, double opacity) const {
    // Kerning and advances are included in the width, so half of it to the left of centreX is
    // where the pen starts.
    draw(layer, text, centreX - measure(text, pixelSize) * 0.5, baseline, pixelSize, colour,
         opacity);
}

void TextRenderer::drawRightAligned(Layer& layer, std::string_view text, double rightX,
                                    double baseline, double pixelSize, Rgb colour,
                                    double opacity) const {
    draw(layer, text, rightX - measure(text, pixelSize), baseline, pixelSize, colour, opacity);
}

} // namespace quor::artwork
