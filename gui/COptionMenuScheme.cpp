/*
 * Replaces all five list colours at once; no redraw is requested, so an open list changes when
 * next drawn.
 */
#include "gui/COptionMenuScheme.h"

namespace quor::gui {

void COptionMenuScheme::setColors(CColor background, CColor selection, CColor text,
                                  CColor hiliteText, CColor disableText) {
    this->background = background;
    this->selection = selection;
    this->text = text;
    this->hiliteText = hiliteText;
    this->disableText = disableText;
}

} // namespace quor::gui
