/*
 * Unpacks 32-bit pixels into RGB bytes and has libpng's simplified API encode them to the named
 * file.
 */
#include "gui/PngWriter.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace quor::gui {

bool writePng(const std::string& path, const CPixelBuffer& pixels) {
    if (pixels.isEmpty()) {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.data().size() * 3);
    for (const std::uint32_t pixel : pixels.data()) {
        // The casts keep the low eight bits, so 0xFF123456 gives 0x12, 0x34, 0x56 and the top byte
        // is dropped.
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.getWidth());
    image.height = static_cast<png_uint_32>(pixels.getHeight());
    image.format = PNG_FORMAT_RGB;
    // Stride 0 tells libpng that the rows follow each other without padding.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

} // namespace quor::gui
