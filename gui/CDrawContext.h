#pragma once

#include "gui/CBitmap.h"
#include "gui/CColor.h"
#include "gui/CFont.h"
#include "gui/CHoriTxtAlign.h"
#include "gui/CPixelBuffer.h"
#include "gui/CRect.h"

#include <string_view>

namespace quor::gui {

// Draws into a pixel buffer, entirely in software and with integer
// arithmetic only, so that every platform produces the same pixels. Nothing
// is drawn outside the clip rectangle, which never reaches beyond the buffer.
class CDrawContext {
public:
    // [UI thread] The target must outlive the context. The clip starts as the
    // whole buffer.
    explicit CDrawContext(CPixelBuffer& target);

    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clip; }

    void fillRect(const CRect& rect, CColor color);
    // A one-pixel outline along the inside of the rectangle.
    void frameRect(const CRect& rect, CColor color);
    // Copies the bitmap's pixels from `source` on into `destination`, as many
    // as both hold. With `transparent` and a keyed bitmap, pixels of the key
    // colour are left out.
    void drawBitmap(const CBitmap& bitmap, const CRect& destination, CPoint source = {},
                    bool transparent = false);
    // One line of text, centred vertically in `rect` and placed across it by
    // `align`, cut off at the rectangle's edges.
    void drawString(std::string_view text, const CRect& rect, CColor color,
                    const CFont& font = kNormalFont, CHoriTxtAlign align = kCenterText);

private:
    void drawGlyph(const CFont& font, const CGlyph& glyph, CPoint pen, const CRect& limit,
                   CColor color);

    CPixelBuffer& target;
    CRect clip;
};

} // namespace quor::gui
