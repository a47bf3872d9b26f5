/*
 * Decodes a PNG through libpng's simplified API in two stages, header first and pixels second,
 * then packs the bytes into 32-bit pixels.
 */
#include "gui/PngReader.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace quor::gui {

std::optional<CPixelBuffer> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Checked before the pixel memory is allocated, so a huge size in the header costs nothing.
    // From here on, each exit frees the image.
    if (image.width == 0 || image.height == 0 || image.width > CPixelBuffer::kMaxSide ||
        image.height > CPixelBuffer::kMaxSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    // The output format has no alpha, so libpng needs this background colour; stride 0 means rows
    // without padding.
    if (png_image_finish_read(&image, &black, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Bytes 0x12, 0x34, 0x56 become 0xFF123456.
        pixels.push_back(0xFF000000u | (std::uint32_t{rgb[i]} << 16) |
                         (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    }
    png_image_free(&image);
    return CPixelBuffer(width, height, std::move(pixels));
}

} // namespace quor::gui
