#pragma once

#include "gui/CRect.h"

#include <cstdint>
#include <vector>

namespace quor::gui {

// A rectangle of 32-bit pixels (0xFFRRGGBB, see CColor), rows top to bottom.
// Bitmaps, the frame's picture and offscreen renders are all held this way so
// that every platform shows the very same pixels.
class CPixelBuffer {
public:
    // Larger sides are refused (the buffer stays empty), so a corrupt size can
    // never ask for gigabytes.
    static constexpr int kMaxSide = 16384;

    CPixelBuffer() = default;
    // A width × height buffer filled with one pixel value; empty when either
    // side is not in 1..kMaxSide.
    CPixelBuffer(int width, int height, std::uint32_t fill = 0xFF000000u);
    // Takes the pixels as given, row after row; empty when the sides are out
    // of range or the count does not match.
    CPixelBuffer(int width, int height, std::vector<std::uint32_t> pixels);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isEmpty() const { return pixels.empty(); }
    CRect bounds() const { return {0, 0, width, height}; }

    // A pixel outside the buffer reads 0 and ignores writes.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t value);

    // Row y (0 <= y < height) as width pixels.
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
    const std::vector<std::uint32_t>& data() const { return pixels; }

    bool operator==(const CPixelBuffer&) const = default;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

} // namespace quor::gui
