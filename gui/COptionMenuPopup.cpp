/*
 * Places, draws and runs an option menu's list, reading entries, scheme and current value from the
 * menu each time instead of copying them. Pointer moves set the hovered row, which drawing turns
 * into the highlight; a press uses the same row lookup and ends as a choice or a close on the
 * menu. Removal from the frame cuts the link to the menu, after which the list draws and chooses
 * nothing.
 */
#include "gui/COptionMenuPopup.h"

#include "gui/CDrawContext.h"
#include "gui/COptionMenu.h"

#include <algorithm>

namespace quor::gui {

COptionMenuPopup::COptionMenuPopup(COptionMenu& menu, const CRect& frameBounds)
    : CView(placement(menu, frameBounds)), menu(&menu) {}

CRect COptionMenuPopup::placement(const COptionMenu& menu, const CRect& frameBounds) {
    const CFont& font = menu.getScheme().getFont();
    const UiScale scale = menu.getScheme().getScale();
    int textWidth = 0;
    for (int i = 0; i < menu.getNbEntries(); ++i) {
        textWidth = std::max(textWidth, font.getStringWidth(menu.getEntry(i)));
    }
    const CRect& field = menu.getViewSize();
    // At 1×, a widest text of 100 pixels needs 100 + 12 + 2 = 114, so a field 90 wide gets a list
    // wider than itself.
    const int width =
        std::max(field.width(), textWidth + 2 * textMargin(scale) + 2 * border(scale));
    const int height = menu.getNbEntries() * rowHeight(scale) + 2 * border(scale);
    int top = field.bottom;
    // At 1×, five entries take 5 * 16 + 2 = 82 pixels: under a field from 180 to 200 in a frame
    // 240 high they would end at 282, so the list opens at 180 - 82 = 98.
    if (top + height > frameBounds.bottom) {
        top = field.top - height;
        if (top < frameBounds.top) {
            // Neither below nor above fits: as low as the frame allows.
            top = frameBounds.bottom - height;
        }
    }
    // A list taller than the frame starts at its top and is cut at the bottom.
    top = std::max(top, frameBounds.top);
    const int left = std::max(std::min(field.left, frameBounds.right - width), frameBounds.left);
    return {left, top, left + width, top + height};
}

// rowAt asks for the scale before it checks the menu, so this must work without one.
UiScale COptionMenuPopup::artScale() const {
    return menu != nullptr ? menu->getScheme().getScale() : UiScale::x1;
}

int COptionMenuPopup::rowAt(CPoint where) const {
    const CRect& size = getViewSize();
    const int edge = border(artScale());
    const CRect rows(size.left + edge, size.top + edge, size.right - edge, size.bottom - edge);
    if (menu == nullptr || !rows.pointInside(where)) {
        return -1;
    }
    const int row = (where.y - rows.top) / rowHeight(artScale());
    // The size dates from construction but the entries are counted now, so a point inside may
    // still have no row.
    return row < menu->getNbEntries() ? row : -1;
}

int COptionMenuPopup::getHighlightedRow() const {
    if (menu == nullptr) {
        return -1;
    }
    // Over a disabled row the highlight stays on the current entry.
    return menu->isEntryEnabled(hoverRow) ? hoverRow : menu->getCurrent();
}

void COptionMenuPopup::draw(CDrawContext& context) {
    if (menu == nullptr) {
        return;
    }
    const COptionMenuScheme& scheme = menu->getScheme();
    const CRect& size = getViewSize();
    const int edge = border(scheme.getScale());
    const int height = rowHeight(scheme.getScale());
    const int margin = textMargin(scheme.getScale());
    context.fillRect(size, scheme.getBackgroundColor());
    // The outline as thick as the art size makes a 1× pixel.
    for (int ring = 0; ring < edge; ++ring) {
        context.frameRect(
            {size.left + ring, size.top + ring, size.right - ring, size.bottom - ring},
            scheme.getTextColor());
    }
    const int highlighted = getHighlightedRow();
    for (int i = 0; i < menu->getNbEntries(); ++i) {
        const int top = size.top + edge + i * height;
        const CRect row(size.left + edge, top, size.right - edge, top + height);
        CColor color = scheme.getTextColor();
        // Tested before the highlight, so a current entry that is disabled gets no selection fill.
        if (!menu->isEntryEnabled(i)) {
            color = scheme.getDisableTextColor();
        } else if (i == highlighted) {
            context.fillRect(row, scheme.getSelectionColor());
            color = scheme.getHiliteTextColor();
        }
        const CRect text(row.left + margin, row.top, row.right - margin, row.bottom);
        context.drawString(menu->getEntry(i), text, color, scheme.getFont(), kLeftText);
    }
}

CMouseEventResult COptionMenuPopup::onMouseDown(CPoint where, unsigned buttons) {
    if (menu == nullptr) {
        return CMouseEventResult::kMouseEventHandled;
    }
    // Being modal, the list also receives presses outside its bounds; any button closes it there.
    if (!getViewSize().pointInside(where)) {
        menu->closePopup();
        return CMouseEventResult::kMouseEventHandled;
    }
    const int row = rowAt(where);
    // Other presses inside, such as on a disabled row, are swallowed and leave the list open.
    if ((buttons & kLButton) != 0 && menu->isEntryEnabled(row)) {
        menu->choose(row);
    }
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult COptionMenuPopup::onMouseMoved(CPoint where, unsigned) {
    const int row = rowAt(where);
    if (row != hoverRow) {
        hoverRow = row;
        setDirty();
    }
    return CMouseEventResult::kMouseEventHandled;
}

CMouseEventResult COptionMenuPopup::onMouseUp(CPoint, unsigned) {
    return CMouseEventResult::kMouseEventHandled;
}

bool COptionMenuPopup::onWheel(CPoint, float, unsigned) {
    return true;
}

void COptionMenuPopup::removed(CFrame* frame) {
    // The link is cleared before the menu is told, so a call back into the list finds no menu and
    // popupClosed runs once. The frame's local reference keeps this object alive for the base call
    // below.
    if (COptionMenu* owner = menu) {
        menu = nullptr;
        owner->popupClosed();
    }
    CView::removed(frame);
}

} // namespace quor::gui
