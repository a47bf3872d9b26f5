#pragma once

#include <cstdint>

namespace quor {

// The most frames the engine's stages work on at a time. A host block longer
// than this is rendered in pieces of this size; the stages keep their scratch
// buffers on the stack at this size (a few kilobytes).
inline constexpr std::int32_t kMaxBlock = 256;

} // namespace quor
