#pragma once

#include <span>

namespace quor {

// Where rendered audio goes, one block at a time: a file, or a buffer in tests.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // One pointer per channel, each to `frames` samples.
    virtual void write(std::span<const float* const> channels, int frames) = 0;
};

} // namespace quor
