/*
 * Turns the bytes of an uncompressed 24-bit bitmap into a pixel buffer of opaque 32-bit pixels,
 * top row first. The input is either a whole file or a bare info header with its pixels, and the
 * first two bytes decide which. Both paths validate the info header, work out where the pixels
 * start relative to that header, and share one row reader. Malformed or truncated input gives an
 * empty optional, because sizes are checked before the pixels are read.
 */
#include "gui/BmpDecoder.h"

#include <cstdint>
#include <vector>

namespace quor::gui {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgbCompression = 0;
constexpr std::uint32_t kMaxPaletteEntries = 256;

// All header fields are little-endian, whatever the machine.
std::uint32_t readU32(std::span<const unsigned char> bytes, std::size_t at) {
    // Nothing here checks bounds, so the caller must have made sure that four bytes exist from
    // `at`. Widening each byte before its shift keeps a top byte of 0x80 or more out of signed
    // arithmetic.
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
           (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

std::uint16_t readU16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::int64_t readS32(std::span<const unsigned char> bytes, std::size_t at) {
    const std::uint32_t raw = readU32(bytes, at);
    // Undoes two's complement by arithmetic: 0xFFFFFFFF becomes 4294967295 - 4294967296 = -1. The
    // 64-bit result also lets the caller negate the lowest 32-bit height without overflow.
    return raw >= 0x80000000u ? static_cast<std::int64_t>(raw) - 0x100000000LL
                              : static_cast<std::int64_t>(raw);
}

struct PixelLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    std::size_t pixelOffset = 0; // from the start of the info header
};

// The info header's fields, or nothing when they describe a bitmap other
// than uncompressed 24-bit RGB. `pixelOffset` is filled in by the caller.
std::optional<PixelLayout> readInfoHeader(std::span<const unsigned char> info) {
    if (info.size() < kInfoHeaderSize) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = readU32(info, 0);
    const std::int64_t width = readS32(info, 4);
    const std::int64_t signedHeight = readS32(info, 8);
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (headerSize < kInfoHeaderSize || headerSize > info.size() || readU16(info, 12) != 1 ||
        readU16(info, 14) != 24 || readU32(info, 16) != kRgbCompression) {
        return std::nullopt;
    }
    // Checked while still 64-bit, so the casts to int below lose nothing. A negative width is
    // refused, whereas a negative height only marks rows stored top first.
    if (width < 1 || width > CPixelBuffer::kMaxSide || height < 1 ||
        height > CPixelBuffer::kMaxSide) {
        return std::nullopt;
    }
    PixelLayout layout;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.topDown = signedHeight < 0;
    layout.pixelOffset = headerSize;
    return layout;
}

std::optional<CPixelBuffer> readPixels(std::span<const unsigned char> info,
                                       const PixelLayout& layout) {
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * 3;
    // Rows are padded to a multiple of four bytes: width 5 takes 15 bytes and a stride of 16,
    // width 4 takes 12 and needs no padding.
    const std::size_t stride = (rowBytes + 3) & ~std::size_t{3};
    // The last row's padding is not needed and some writers leave it out.
    const std::size_t needed =
        layout.pixelOffset + stride * static_cast<std::size_t>(layout.height - 1) + rowBytes;
    if (layout.pixelOffset > info.size() || needed > info.size()) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(layout.width) * layout.height);
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up bitmaps store the last row first, so with height 3 output row 0 comes from
        // stored row 2.
        const int storedRow = layout.topDown ? y : layout.height - 1 - y;
        const unsigned char* source =
            info.data() + layout.pixelOffset + stride * static_cast<std::size_t>(storedRow);
        for (int x = 0; x < layout.width; ++x, source += 3) {
            // Stored blue, green, red.
            pixels.push_back(0xFF000000u | (std::uint32_t{source[2]} << 16) |
                             (std::uint32_t{source[1]} << 8) | source[0]);
        }
    }
    return CPixelBuffer(layout.width, layout.height, std::move(pixels));
}

std::optional<CPixelBuffer> decodeFile(std::span<const unsigned char> bytes) {
    if (bytes.size() < kFileHeaderSize) {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = readU32(bytes, 10);
    auto layout = readInfoHeader(bytes.subspan(kFileHeaderSize));
    // The file's offset counts from the start of the file, so it must clear both headers, at least
    // 14 + 40 = 54 bytes. This also keeps the subtraction below from wrapping; 54 becomes 40.
    if (!layout || pixelOffset < kFileHeaderSize + layout->pixelOffset) {
        return std::nullopt;
    }
    layout->pixelOffset = pixelOffset - kFileHeaderSize;
    return readPixels(bytes.subspan(kFileHeaderSize), *layout);
}

std::optional<CPixelBuffer> decodeResource(std::span<const unsigned char> bytes) {
    auto layout = readInfoHeader(bytes);
    if (!layout) {
        return std::nullopt;
    }
    // A resource may still carry a colour table after the header, which a
    // 24-bit bitmap does not use; its length is the only way past it.
    const std::uint32_t paletteEntries = readU32(bytes, 32);
    // The cap bounds the skip to 256 entries of four bytes, 1024 in all; readPixels still checks
    // the resulting offset against the data.
    if (paletteEntries > kMaxPaletteEntries) {
        return std::nullopt;
    }
    layout->pixelOffset += std::size_t{paletteEntries} * 4;
    return readPixels(bytes, *layout);
}

} // namespace

std::optional<CPixelBuffer> decodeBmp(std::span<const unsigned char> bytes) {
    // A bare info header starts with its own size, 40 giving a first byte of 0x28, so it isn't
    // mistaken for the file signature.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decodeFile(bytes);
    }
    return decodeResource(bytes);
}

} // namespace quor::gui
