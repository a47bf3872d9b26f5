#pragma once

#include <cstddef>

namespace quor::resources {

// Bitmap resource ids of the editor's artwork at 1×. Each bitmap is drawn at
// the larger sizes too, under its id plus one or two steps (bitmapIdAt in
// ResourceIds.h), so the full list is three runs of the same thirteen.
inline constexpr int kFirstBitmapId = 101;
inline constexpr int kLastBitmapId = 113;
inline constexpr int kScaledBitmapIdStep = 1000;

struct Blob {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The bytes of a .bmp file (file header included) compiled into the library,
// by resource id, at any size; an empty blob for an id that has none. Windows builds load
// the same files from the module's resources instead.
// [any thread] Constant data: no loading, no allocation.
Blob bitmapResource(int id);

} // namespace quor::resources
