#include "vst3/Vst3StateStream.h"

#include "format/InstrumentSession.h"

#include <cstdint>

namespace quor::vst3 {

namespace {

// Writes go to the host in pieces of this size.
constexpr int32 kChunkSize = 4096;

} // namespace

bool readStateBlob(IBStream* stream, std::vector<std::uint8_t>& blob) {
    blob.clear();
    if (stream == nullptr) {
        return false;
    }
    const auto read = InstrumentSession::readBlob([stream](void* buffer, std::int64_t capacity) {
        int32 got = 0;
        const tresult result = stream->read(buffer, static_cast<int32>(capacity), &got);
        // Nothing read is the end, or a stream that could not read: an empty
        // or cut blob, which the core then refuses by its header or checksum.
        if (got > 0 && result != kResultOk && result != kResultFalse) {
            return std::int64_t{-1};
        }
        return static_cast<std::int64_t>(got);
    });
    if (!read) {
        return false;
    }
    blob = *read;
    return true;
}

bool writeStateBlob(IBStream* stream, std::span<const std::uint8_t> blob) {
    if (stream == nullptr) {
        return false;
    }
    std::size_t written = 0;
    while (written < blob.size()) {
        const std::size_t left = blob.size() - written;
        const auto ask = static_cast<int32>(left < kChunkSize ? left : kChunkSize);
        int32 wrote = 0;
        // The format's write takes a non-const buffer but only reads it.
        auto* bytes = const_cast<std::uint8_t*>(blob.data() + written);
        if (stream->write(bytes, ask, &wrote) != kResultOk || wrote <= 0 || wrote > ask) {
            return false;
        }
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace quor::vst3
