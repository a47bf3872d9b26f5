/*
 * Builds bitmaps from resource bytes or ready pixels and arms their key colour.
 */
#include "gui/CBitmap.h"

#include "gui/BitmapResourceBytes.h"
#include "gui/BmpDecoder.h"

#include <utility>

namespace quor::gui {

CBitmap::CBitmap(int resourceId)
    : pixels(decodeBmp(bitmapResourceBytes(resourceId)).value_or(CPixelBuffer{})) {}

CBitmap::CBitmap(CPixelBuffer pixels) : pixels(std::move(pixels)) {}

void CBitmap::setTransparentColor(CColor key) {
    this->key = key;
    hasKey = true;
    // Undoes an earlier setNoAlpha(true), which would keep isKeyed() false.
    noAlpha = false;
}

} // namespace quor::gui
