/*
 * Builds a whole bitmap file in memory, headers first and then padded rows, and writes it in one
 * go. The put helpers emit the low byte first whatever the byte order of the machine.
 */
#include "tools/artwork/BmpFile.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace quor::artwork {

namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFFu));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFFu));
    }
}

} // namespace

void writeBmp(const std::string& path, const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Rounds up to a multiple of four: a width of 33 gives 99 bytes, stored as 100, while 400
    // gives 1200 and needs no padding.
    const std::uint32_t rowBytes = (width * 3u + 3u) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    constexpr std::uint32_t kHeaders = 14u + 40u;

    std::vector<unsigned char> out;
    out.reserve(kHeaders + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + pixelBytes);
    put32(out, 0);
    // Offset of the first pixel byte: there is no palette, so the rows follow the headers
    // directly.
    put32(out, kHeaders);

    put32(out, 40);
    put32(out, width);
    put32(out, height); // positive: bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, pixelBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);

    // Rounding must come before the casts below, which would otherwise just drop the fraction.
    const Image bytes = image.quantized();
    for (int y = image.height() - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = bytes.at(x, y);
            out.push_back(static_cast<unsigned char>(c.b));
            out.push_back(static_cast<unsigned char>(c.g));
            out.push_back(static_cast<unsigned char>(c.r));
            written += 3;
        }
        for (; written < rowBytes; ++written) {
            out.push_back(0);
        }
    }

    // Binary mode stops Windows from expanding bytes that look like line ends. An existing file is
    // replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state through write(), so this one test reports
    // both.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace quor::artwork
