#pragma once

#include "gui/CView.h"
#include "gui/UiScale.h"

namespace quor::gui {

class COptionMenu;

// The list an option menu opens: one row per entry, drawn with the menu's
// scheme, shown by the frame as its modal view so that it takes all mouse
// input until it closes. It opens below the field, or above it when there is
// no room below, and is moved to stay inside the frame. The row under the
// pointer is highlighted, or the current entry while the pointer is
// elsewhere.
class COptionMenuPopup : public CView {
public:
    // At 1×; the scheme's art size scales them.
    static constexpr int kRowHeight = 16;
    static constexpr int kBorder = 1;
    static constexpr int kTextMargin = 6;

    static constexpr int rowHeight(UiScale scale) { return scaled(kRowHeight, scale); }
    static constexpr int border(UiScale scale) { return scaled(kBorder, scale); }
    static constexpr int textMargin(UiScale scale) { return scaled(kTextMargin, scale); }

    // [UI thread] The list for `menu` in a frame of `frameBounds`.
    COptionMenuPopup(COptionMenu& menu, const CRect& frameBounds);

    // Where a list for `menu` goes in a frame of `frameBounds`.
    static CRect placement(const COptionMenu& menu, const CRect& frameBounds);
    // The entry whose row holds `where`, or -1.
    int rowAt(CPoint where) const;
    int getHighlightedRow() const;

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, unsigned buttons) override;
    CMouseEventResult onMouseUp(CPoint where, unsigned buttons) override;
    bool onWheel(CPoint where, float distance, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    friend class COptionMenu;
    // The menu is going; the list stays inert until the frame lets it go.
    void forgetMenu() { menu = nullptr; }

    UiScale artScale() const;

    COptionMenu* menu;
    int hoverRow = -1;
};

} // namespace quor::gui
