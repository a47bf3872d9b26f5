#pragma once

#include "gui/CColor.h"
#include "gui/CControl.h"
#include "gui/CFont.h"
#include "gui/CHoriTxtAlign.h"

#include <string>

namespace quor::gui {

// One line of text over the optional background bitmap, centred vertically
// and, unless told otherwise, horizontally. Without a background it draws
// only the text, over whatever lies beneath. It does nothing with the mouse
// and has no listener.
class CTextLabel : public CControl {
public:
    // Longer texts are cut, so no caller can grow one without bound.
    static constexpr std::size_t kMaxTextLength = 255;

    explicit CTextLabel(const CRect& size, const char* text = nullptr,
                        CBitmap* background = nullptr);

    // [UI thread] A null text counts as empty. The label is redrawn at the
    // next idle if the text changed.
    void setText(const char* text);
    const char* getText() const { return text.c_str(); }

    void setFont(const CFont& font);
    const CFont& getFont() const { return *font; }
    void setFontColor(CColor color);
    CColor getFontColor() const { return fontColor; }
    void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return align; }

    void draw(CDrawContext& context) override;

private:
    std::string text;
    const CFont* font = &kNormalFont;
    CColor fontColor{255, 255, 255};
    CHoriTxtAlign align = kCenterText;
};

} // namespace quor::gui
