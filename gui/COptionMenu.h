#pragma once

#include "gui/CColor.h"
#include "gui/CControl.h"
#include "gui/CFont.h"
#include "gui/COptionMenuScheme.h"

#include <string>
#include <string_view>
#include <vector>

namespace quor::gui {

class COptionMenuPopup;

// A field showing the current entry of a list, centred over the background
// bitmap (read from its top-left corner). The value is the current entry's
// index. A left click opens the pop-up list inside the frame as its modal
// view, drawn with the menu's scheme; a click on an entry makes it current
// and reports it to the listener, a click anywhere else closes the list
// without a change. The time the list is open is one gesture.
class COptionMenu : public CControl {
public:
    // More entries are refused, so no caller can grow a list without bound.
    static constexpr int kMaxEntries = 256;
    static constexpr std::size_t kMaxEntryLength = 255;

    COptionMenu(const CRect& size, CControlListener* listener, int tag,
                CBitmap* background = nullptr);
    ~COptionMenu() override;

    // [UI thread] Adds an entry at the end (text cut to kMaxEntryLength);
    // false for a null text or a full list. A disabled entry is shown but
    // cannot be chosen.
    bool addEntry(const char* text, bool enabled = true);
    int getNbEntries() const { return static_cast<int>(entries.size()); }
    // The entry's text; empty outside the list.
    std::string_view getEntry(int index) const;
    bool isEntryEnabled(int index) const;

    // [UI thread] Makes entry `index` current (the value becomes the index);
    // false, and no change, for an index outside the list.
    bool setCurrent(int index);
    // The current entry: the value's whole part, or -1 while the list is empty.
    int getCurrent() const;

    // [UI thread] The field's font (a kit constant) and text colour.
    void setFont(const CFont& font);
    const CFont& getFont() const { return *font; }
    void setFontColor(CColor color);
    CColor getFontColor() const { return fontColor; }
    // [UI thread] The pop-up list's look; the menu keeps its own reference.
    // Without one the list uses the scheme's defaults.
    void setScheme(COptionMenuScheme* scheme);
    const COptionMenuScheme& getScheme() const;

    // Whether the pop-up list is showing.
    bool isOpen() const { return popup.get() != nullptr; }

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, unsigned buttons) override;
    void removed(CFrame* frame) override;

private:
    friend class COptionMenuPopup;
    void choose(int index);
    void closePopup();
    void popupClosed();

    struct Entry {
        std::string text;
        bool enabled = true;
    };
    std::vector<Entry> entries;
    const CFont* font = &kNormalFont;
    CColor fontColor{0, 0, 0};
    SharedPointer<COptionMenuScheme> scheme;
    SharedPointer<COptionMenuPopup> popup;
};

} // namespace quor::gui
