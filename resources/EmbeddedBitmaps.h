#pragma once

#include <cstddef>
#include <span>

namespace quor::resources::embedded {

// One bitmap file compiled into the library.
struct EmbeddedBitmap {
    int id = 0;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Every bitmap of Quor.rc, in its order; generated at build time.
std::span<const EmbeddedBitmap> embeddedBitmaps();

} // namespace quor::resources::embedded
