#pragma once

#include <cstddef>

namespace quor::resources {

// Bitmap resource ids of the editor's artwork.
inline constexpr int kFirstBitmapId = 101;
inline constexpr int kLastBitmapId = 113;

struct Blob {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The bytes of a .bmp file (file header included) compiled into the library,
// by resource id; an empty blob for an id that has none. Windows builds load
// the same files from the module's resources instead.
// [any thread] Constant data: no loading, no allocation.
Blob bitmapResource(int id);

} // namespace quor::resources
