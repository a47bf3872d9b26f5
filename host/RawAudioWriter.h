#pragma once

#include "host/AudioFileSink.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace quor {

// Raw audio: the samples alone, interleaved frame by frame, each a 32-bit IEEE
// float in little-endian byte order, with no header. Every build can write it
// (no library needed), and a sample's bits survive unchanged, so two renders
// can be compared exactly. [one thread: the render's]
class RawAudioWriter : public AudioFileSink {
public:
    // Throws HostError if the file cannot be created.
    RawAudioWriter(const std::filesystem::path& target, int channels);
    ~RawAudioWriter() override;
    RawAudioWriter(const RawAudioWriter&) = delete;
    RawAudioWriter& operator=(const RawAudioWriter&) = delete;

    // Throws HostError when the disk refuses the data.
    void write(std::span<const float* const> channels, int frames) override;
    void commit() override;

private:
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::ofstream stream;
    int channelCount;
    std::vector<unsigned char> bytes;
};

} // namespace quor
