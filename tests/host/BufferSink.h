/*
 * Collects rendered blocks in memory, so that a test can examine the whole signal afterwards.
 */
#pragma once

#include "host/AudioSink.h"

#include <vector>

namespace quor::testing {

// Keeps everything rendered, one vector per channel.
class BufferSink : public AudioSink {
public:
    void write(std::span<const float* const> channels, int frames) override {
        // The parameter hides the member, hence this->. Resizing to the same count keeps the
        // samples gathered so far.
        this->channels.resize(channels.size());
        for (std::size_t c = 0; c < channels.size(); ++c) {
            this->channels[c].insert(this->channels[c].end(), channels[c], channels[c] + frames);
        }
        ++blocks;
    }

    std::vector<std::vector<float>> channels;
    int blocks = 0;
};

} // namespace quor::testing
