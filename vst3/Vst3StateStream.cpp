#include "vst3/Vst3StateStream.h"

#include "core/InstrumentState.h"

#include <array>
#include <cstddef>

namespace quor::vst3 {

namespace {

constexpr int32 kChunkSize = 4096;

} // namespace

bool readStateBlob(IBStream* stream, std::vector<std::uint8_t>& blob) {
    blob.clear();
    if (stream == nullptr) {
        return false;
    }
    std::array<std::uint8_t, kChunkSize> chunk{};
    for (;;) {
        int32 got = 0;
        const tresult result = stream->read(chunk.data(), kChunkSize, &got);
        if (got < 0 || got > kChunkSize) {
            return false;
        }
        if (got == 0) {
            // The end, or a stream that could not read: an empty or cut
            // blob, which the core then refuses by its header or checksum.
            return true;
        }
        if (result != kResultOk && result != kResultFalse) {
            return false;
        }
        if (blob.size() + static_cast<std::size_t>(got) > InstrumentState::kMaxSize) {
            return false;
        }
        blob.insert(blob.end(), chunk.begin(), chunk.begin() + got);
    }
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
