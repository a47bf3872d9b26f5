/*
 * Turns the bytes of a bitmap file into a top-down grid of RGB pixels, or nothing when a check
 * fails. Little-endian header fields are checked first, then the byte count the dimensions imply.
 * Only after both agree are pixels copied, so the loops stay inside the buffer.
 */
#include "tests/resources/BmpImage.h"

namespace quor::resources::test {

namespace {

std::uint32_t read16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t read32(const unsigned char* p) {
    return read16(p) | read16(p + 2) << 16;
}

} // namespace

std::optional<BmpImage> BmpImage::decode(const unsigned char* data, std::size_t size) {
    constexpr std::size_t kHeaders = 14 + 40;
    if (data == nullptr || size < kHeaders || data[0] != 'B' || data[1] != 'M') {
        return std::nullopt;
    }
    // Read as signed, so a top-down file, which stores a negative height, fails the height <= 0
    // test below.
    const auto width = static_cast<std::int32_t>(read32(data + 18));
    const auto height = static_cast<std::int32_t>(read32(data + 22));
    if (read32(data + 2) != size || read32(data + 10) != kHeaders || read32(data + 14) != 40 ||
        read16(data + 26) != 1 || read16(data + 28) != 24 || read32(data + 30) != 0 || width <= 0 ||
        height <= 0) {
        return std::nullopt;
    }
    // Rounds up to a multiple of four: width 2 gives 6 + 3 = 9, masked to 8.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (size != kHeaders + rowBytes * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    BmpImage image;
    image.width_ = width;
    image.height_ = height;
    image.pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The file's last row is the image's top, so y = 0 reads row height - 1.
        const unsigned char* row =
            data + kHeaders + rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + 3 * x;
            // Bytes are stored blue, green, red.
            image.pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)] = {p[2], p[1], p[0]};
        }
    }
    return image;
}

} // namespace quor::resources::test
