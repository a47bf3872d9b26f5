#pragma once

#include "gui/CColor.h"
#include "gui/CPixelBuffer.h"
#include "gui/CReferenceCounter.h"

namespace quor::gui {

// A picture held as 32-bit pixels, with an optional key colour: a view that
// draws the bitmap transparently leaves out every pixel of exactly that
// colour, so what lies beneath shows through.
class CBitmap : public CReferenceCounter {
public:
    // [UI thread] Loads bitmap resource `resourceId`; a missing or unreadable
    // resource gives an empty bitmap (0 × 0), which draws nothing.
    explicit CBitmap(int resourceId);
    // [UI thread] A bitmap of the given pixels.
    explicit CBitmap(CPixelBuffer pixels);

    int getWidth() const { return pixels.getWidth(); }
    int getHeight() const { return pixels.getHeight(); }
    bool isLoaded() const { return !pixels.isEmpty(); }
    const CPixelBuffer& getPixels() const { return pixels; }

    // [UI thread] Sets the key colour and switches keying on.
    void setTransparentColor(CColor key);
    CColor getTransparentColor() const { return key; }
    // [UI thread] The switch for the key: true draws every pixel, even where a
    // view asks for transparency; false brings back the key colour set
    // before, if any.
    void setNoAlpha(bool noAlpha) { this->noAlpha = noAlpha; }
    bool getNoAlpha() const { return noAlpha; }
    // Whether transparent drawing leaves the key colour out.
    bool isKeyed() const { return hasKey && !noAlpha; }

private:
    CPixelBuffer pixels;
    CColor key;
    bool hasKey = false;
    bool noAlpha = false;
};

} // namespace quor::gui
