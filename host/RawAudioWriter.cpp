/*
 * Writes samples as bare 32-bit floats with no header. The constructor opens either a temporary
 * file or the target itself, writeInterleaved() appends to it, and finish() closes it and moves a
 * temporary into place. finish() gives up the stream, so it comes once, after the last write.
 */
#include "host/RawAudioWriter.h"

#include "host/HostError.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace quor {

namespace {

std::FILE* openForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

} // namespace

RawAudioWriter::RawAudioWriter(const OutputTarget& output, int channels)
    : AudioFileSink(channels), target(output.path()) {
    if (output.replacedWhole()) {
        temporary.emplace(output.filePath());
        // Comes before the open below, which uses the temporary file's path.
        temporary->create();
    }
    errno = 0;
    file.reset(openForWriting(temporary ? temporary->path() : output.filePath()));
    if (!file) {
        fail("write");
    }
}

void RawAudioWriter::writeInterleaved(std::span<const float> samples) {
    bytes.resize(samples.size() * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Byte by byte from the bit pattern: little-endian whatever the
        // machine, and a NaN's payload kept.
        const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
        // The lowest byte goes first: 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
        unsigned char* out = &bytes[i * 4];
        out[0] = static_cast<unsigned char>(bits);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits >> 16);
        out[3] = static_cast<unsigned char>(bits >> 24);
    }
    errno = 0;
    // With an item size of 1 the result counts bytes, so a short write shows; an empty span writes
    // 0 of 0 and passes.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        fail("write");
    }
}

void RawAudioWriter::finish() {
    errno = 0;
    // Closing flushes buffered bytes, so a full disk may only show here. release() comes first
    // because fclose() ends the stream even when it fails, and it must not be closed again.
    const int closed = std::fclose(file.release());
    if (closed != 0) {
        fail("finish");
    }
    // Reached only after a clean close, so an incomplete file never replaces the target.
    if (temporary) {
        temporary->moveIntoPlace();
    }
}

void RawAudioWriter::fail(const char* doing) const {
    throw HostError(std::string("cannot ") + doing + " '" + target.string() +
                    "': " + systemReason(errno));
}

} // namespace quor
