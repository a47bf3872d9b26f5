#pragma once

#include "gui/CColor.h"
#include "gui/CFont.h"
#include "gui/CReferenceCounter.h"
#include "gui/UiScale.h"

namespace quor::gui {

// The colours, font and art size of an option menu's pop-up list, shared by
// as many menus as use it.
class COptionMenuScheme : public CReferenceCounter {
public:
    COptionMenuScheme() = default;

    // [UI thread] The list's background, the highlighted row's fill, the text
    // of ordinary, highlighted and disabled rows. The list's outline is drawn
    // in the text colour.
    void setColors(CColor background, CColor selection, CColor text, CColor hiliteText,
                   CColor disableText);
    // [UI thread] The font must live as long as the scheme (the kit's fonts
    // are constants).
    void setFont(const CFont& font) { this->font = &font; }
    // [UI thread] The list's rows, margins and outline grow with the art
    // size; the font is set apart, as it is drawn for each size.
    void setScale(UiScale scale) { this->scale = scale; }

    CColor getBackgroundColor() const { return background; }
    CColor getSelectionColor() const { return selection; }
    CColor getTextColor() const { return text; }
    CColor getHiliteTextColor() const { return hiliteText; }
    CColor getDisableTextColor() const { return disableText; }
    const CFont& getFont() const { return *font; }
    UiScale getScale() const { return scale; }

private:
    CColor background{255, 255, 255};
    CColor selection{0, 0, 128};
    CColor text{0, 0, 0};
    CColor hiliteText{255, 255, 255};
    CColor disableText{127, 127, 127};
    const CFont* font = &kNormalFont;
    UiScale scale = UiScale::x1;
};

} // namespace quor::gui
