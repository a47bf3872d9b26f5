/*
 * Builds pixel buffers that are either complete or empty, and guards access to single pixels. The
 * constructors set the sides only once their checks have passed, so width times height matches the
 * pixel count even after a refusal.
 */
#include "gui/CPixelBuffer.h"

#include <utility>

namespace quor::gui {

namespace {

// Tested before the sides are multiplied, which limits a buffer to 16384 * 16384 = 268,435,456
// pixels.
bool sidesFit(int width, int height) {
    return width > 0 && height > 0 && width <= CPixelBuffer::kMaxSide &&
           height <= CPixelBuffer::kMaxSide;
}

} // namespace

CPixelBuffer::CPixelBuffer(int width, int height, std::uint32_t fill) {
    if (sidesFit(width, height)) {
        this->width = width;
        this->height = height;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    }
}

CPixelBuffer::CPixelBuffer(int width, int height, std::vector<std::uint32_t> pixels) {
    if (sidesFit(width, height) &&
        pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        this->width = width;
        this->height = height;
        this->pixels = std::move(pixels);
    }
}

std::uint32_t CPixelBuffer::pixel(int x, int y) const {
    // row() checks nothing itself, so this test must come first.
    if (!bounds().pointInside({x, y})) {
        return 0;
    }
    return row(y)[x];
}

void CPixelBuffer::setPixel(int x, int y, std::uint32_t value) {
    if (bounds().pointInside({x, y})) {
        row(y)[x] = value;
    }
}

} // namespace quor::gui
