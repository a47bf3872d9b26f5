#include "host/RawAudioWriter.h"

#include "host/HostError.h"

#include <bit>
#include <cstdint>

namespace quor {

RawAudioWriter::RawAudioWriter(const std::filesystem::path& targetPath, int channels)
    : target(targetPath), temporary(temporaryBeside(targetPath)), channelCount(channels) {
    stream.open(temporary, std::ios::binary | std::ios::trunc);
    if (!stream) {
        throw HostError("cannot write '" + target.string() + "'");
    }
}

RawAudioWriter::~RawAudioWriter() {
    if (stream.is_open()) {
        stream.close();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

void RawAudioWriter::write(std::span<const float* const> channels, int frames) {
    if (frames <= 0 || channelCount <= 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(frames);
    const auto width = static_cast<std::size_t>(channelCount);
    bytes.resize(count * width * 4);
    for (std::size_t c = 0; c < width; ++c) {
        const float* source = c < channels.size() ? channels[c] : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            // Byte by byte from the bit pattern: little-endian whatever the
            // machine, and a NaN's payload kept.
            const auto bits = std::bit_cast<std::uint32_t>(source != nullptr ? source[i] : 0.0f);
            unsigned char* out = &bytes[(i * width + c) * 4];
            out[0] = static_cast<unsigned char>(bits);
            out[1] = static_cast<unsigned char>(bits >> 8);
            out[2] = static_cast<unsigned char>(bits >> 16);
            out[3] = static_cast<unsigned char>(bits >> 24);
        }
    }
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw HostError("cannot write '" + target.string() + "'");
    }
}

void RawAudioWriter::commit() {
    if (!stream.is_open()) {
        return;
    }
    stream.close();
    if (stream.fail()) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("cannot finish '" + target.string() + "'");
    }
    moveIntoPlace(temporary, target);
}

} // namespace quor
