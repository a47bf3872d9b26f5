/*
 * Builds small bitmaps byte by byte and checks what decodeBmp makes of them. The helpers stack up:
 * infoHeader gives the 40-byte header, concat puts pixels behind it for a bare blob, and fileOf
 * adds the 14-byte file header in front. Apart from the missing-padding case, which checks
 * acceptance alone, accepted layouts must decode to kExpected, so the bytes vary while the picture
 * does not. Malformed input must come back as an empty optional.
 */
#include "gui/BmpDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quor::gui::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian, low byte first: 40 is stored as 28 00 00 00 in hex. The four bytes must already
// exist, since nothing here grows the vector.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// BITMAPINFOHEADER of a 24-bit uncompressed bitmap.
Bytes infoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits = 24,
                 std::uint32_t compression = 0) {
    Bytes header(40, 0);
    putU32(header, 0, 40);
    putU32(header, 4, static_cast<std::uint32_t>(width));
    putU32(header, 8, static_cast<std::uint32_t>(height));
    header[12] = 1;
    // One byte is enough for the depths used here, 8, 24 and 32; a value above 255 would lose its
    // high byte.
    header[14] = static_cast<unsigned char>(bits);
    putU32(header, 16, compression);
    return header;
}

// 3 × 2 pixels, rows padded from 9 to 12 bytes, stored bottom row first:
// top row red, green, blue; bottom row white, black, (1, 2, 3).
Bytes bottomUpPixels() {
    // Each pixel is stored blue, green, red, so the bytes 3, 2, 1 stand for 0xFF010203.
    return {255, 255, 255, 0, 0,   0, 3,   2, 1, 0xEE, 0xEE, 0xEE,  // bottom row
            0,   0,   255, 0, 255, 0, 255, 0, 0, 0xEE, 0xEE, 0xEE}; // top row
}

const CPixelBuffer
    kExpected(3, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF010203u});

Bytes fileOf(const Bytes& info, const Bytes& pixels) {
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    putU32(file, 10, static_cast<std::uint32_t>(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BmpDecoderTest, ReadsAFileWithBottomUpPaddedRows) {
    const auto decoded = decodeBmp(fileOf(infoHeader(3, 2), bottomUpPixels()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, kExpected);
}

TEST(BmpDecoderTest, ReadsABareResourceBlob) {
    const auto decoded = decodeBmp(concat(infoHeader(3, 2), bottomUpPixels()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, kExpected);
}

TEST(BmpDecoderTest, ReadsTopDownRows) {
    const Bytes pixels = bottomUpPixels();
    // Swaps the two 12-byte rows to go with the height of -2, so the picture stays the same.
    Bytes topDown(pixels.begin() + 12, pixels.end());
    topDown.insert(topDown.end(), pixels.begin(), pixels.begin() + 12);
    const auto decoded = decodeBmp(concat(infoHeader(3, -2), topDown));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, kExpected);
}

TEST(BmpDecoderTest, SkipsAResourceColourTableAndHonoursTheFileOffset) {
    Bytes info = infoHeader(3, 2);
    putU32(info, 32, 2); // two palette entries before the pixels
    const auto blob = decodeBmp(concat(concat(info, Bytes(8, 0x77)), bottomUpPixels()));
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(*blob, kExpected);

    // Six filler bytes move the pixels from 54 to 60; a decoder that ignored the stored offset
    // would read 0x55 as colour.
    Bytes file = fileOf(infoHeader(3, 2), concat(Bytes(6, 0x55), bottomUpPixels()));
    putU32(file, 10, 14 + 40 + 6);
    const auto fromFile = decodeBmp(file);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(*fromFile, kExpected);
}

TEST(BmpDecoderTest, AcceptsAMissingLastPadding) {
    Bytes pixels = bottomUpPixels();
    // Leaves 21 bytes: 12 for the first stored row and the 9 pixel bytes of the last.
    pixels.resize(pixels.size() - 3);
    EXPECT_TRUE(decodeBmp(concat(infoHeader(3, 2), pixels)).has_value());
}

TEST(BmpDecoderTest, RefusesWhatItCannotRead) {
    Bytes badOffset = fileOf(infoHeader(3, 2), bottomUpPixels());
    putU32(badOffset, 10, 20); // pixels inside the header
    Bytes shortPixels = bottomUpPixels();
    // Leaves 20 bytes, one less than two rows need even without the last padding.
    shortPixels.resize(shortPixels.size() - 4);
    Bytes hugePalette = infoHeader(3, 2);
    // At 4 bytes an entry this makes 2^32 bytes, which wraps to 0 in 32-bit arithmetic and would
    // pass for no palette.
    putU32(hugePalette, 32, 0x40000000u);
    Bytes smallHeader = infoHeader(3, 2);
    putU32(smallHeader, 0, 12);
    // The 32-bit case carries its full 24 bytes, so its depth is the reason to refuse it.
    // INT32_MIN has no positive counterpart in 32 bits, so negating it for a top-down image would
    // overflow.
    const Bytes cases[] = {
        {},
        {'B', 'M'},
        Bytes(39, 0),
        concat(infoHeader(3, 2, 32), Bytes(24, 0)),
        concat(infoHeader(3, 2, 8), Bytes(24, 0)),
        concat(infoHeader(3, 2, 24, 1), bottomUpPixels()),
        concat(infoHeader(0, 2), bottomUpPixels()),
        concat(infoHeader(-3, 2), bottomUpPixels()),
        concat(infoHeader(3, 0), bottomUpPixels()),
        concat(infoHeader(3, INT32_MIN), bottomUpPixels()),
        concat(infoHeader(100000, 1), bottomUpPixels()),
        concat(infoHeader(1, 100000), bottomUpPixels()),
        concat(infoHeader(3, 2), shortPixels),
        concat(hugePalette, bottomUpPixels()),
        concat(smallHeader, bottomUpPixels()),
        badOffset,
    };
    int index = 0;
    for (const Bytes& bytes : cases) {
        EXPECT_FALSE(decodeBmp(bytes).has_value()) << "case " << index;
        ++index;
    }
}

} // namespace
} // namespace quor::gui::test
