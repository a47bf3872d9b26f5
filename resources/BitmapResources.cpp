#include "resources/BitmapResources.h"

#include "resources/EmbeddedBitmaps.h"

namespace quor::resources {

// [any thread] The table is constant data; nothing is loaded or allocated.
Blob bitmapResource(int id) {
    for (const embedded::EmbeddedBitmap& bitmap : embedded::embeddedBitmaps()) {
        if (bitmap.id == id) {
            return {bitmap.data, bitmap.size};
        }
    }
    return {};
}

} // namespace quor::resources
