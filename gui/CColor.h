#pragma once

#include <cstdint>

namespace quor::gui {

// An opaque colour. Pixels hold it as 0xFFRRGGBB: the byte order that both a
// 32-bit X11 image and a 32-bit Windows DIB read, with the top byte marking
// the pixel opaque.
struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr std::uint32_t toPixel() const {
        return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    }
    static constexpr CColor fromPixel(std::uint32_t pixel) {
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    }
    constexpr bool operator==(const CColor&) const = default;
};

} // namespace quor::gui
