#pragma once

#include "vst3/Vst3Abi.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quor::vst3 {

// The instrument's state blob (core/InstrumentState) through a host's
// IBStream. [main thread]

// Reads from the stream's position to its end in fixed chunks, never holding
// more than InstrumentState::kMaxSize and one chunk: a longer stream, a
// failing read or a stream that claims more bytes than it was asked for is
// refused (false) without reading further.
bool readStateBlob(IBStream* stream, std::vector<std::uint8_t>& blob);
// Writes all of `blob`, however the stream splits the writes; false if it
// stops taking bytes.
bool writeStateBlob(IBStream* stream, std::span<const std::uint8_t> blob);

} // namespace quor::vst3
