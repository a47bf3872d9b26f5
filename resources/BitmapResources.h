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

// The bytes of a .bmp file compiled into a Linux build, by resource id; an
// empty blob for an id that has none. Windows builds bind the same files as
// module resources instead.
Blob bitmapResource(int id);

} // namespace quor::resources
