/*
 * Each setter stores a value that draw() reads later and marks the label dirty, so nothing is
 * painted here directly.
 */
#include "gui/CTextLabel.h"

#include "gui/CDrawContext.h"

#include <string_view>

namespace quor::gui {

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background)
    : CControl(size, nullptr, -1, background) {
    setText(text);
}

void CTextLabel::setText(const char* text) {
    // The cut counts bytes and comes before the comparison, so texts that differ only after byte
    // 255 cause no redraw.
    const std::string_view wanted =
        text == nullptr ? std::string_view{} : std::string_view(text).substr(0, kMaxTextLength);
    if (wanted != this->text) {
        this->text.assign(wanted);
        setDirty();
    }
}

void CTextLabel::setFont(const CFont& font) {
    // Only the address is kept, so the font must outlive its use here.
    this->font = &font;
    setDirty();
}

void CTextLabel::setFontColor(CColor color) {
    fontColor = color;
    setDirty();
}

void CTextLabel::setHoriAlign(CHoriTxtAlign align) {
    this->align = align;
    setDirty();
}

void CTextLabel::draw(CDrawContext& context) {
    drawBackground(context);
    context.drawString(text, getViewSize(), fontColor, *font, align);
}

} // namespace quor::gui
