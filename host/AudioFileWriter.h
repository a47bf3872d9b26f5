#pragma once

#include "host/AudioFileSink.h"
#include "host/RenderOptions.h"

#include <filesystem>
#include <vector>

struct sf_private_tag;

namespace quor {

// A WAV file written through libsndfile, by way of a temporary file as every
// AudioFileSink. [one thread: the render's]
class AudioFileWriter : public AudioFileSink {
public:
    // Throws HostError if the file cannot be created.
    AudioFileWriter(const std::filesystem::path& target, int channels, std::uint32_t sampleRate,
                    SampleFormat format);
    ~AudioFileWriter() override;
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Throws HostError when the disk refuses the data.
    void write(std::span<const float* const> channels, int frames) override;
    // Closes the file and moves it to the target. Throws HostError.
    void commit() override;

    const std::filesystem::path& temporaryPath() const noexcept { return temporary; }

private:
    void closeFile() noexcept;

    std::filesystem::path target;
    std::filesystem::path temporary;
    sf_private_tag* file = nullptr;
    int channelCount;
    std::vector<float> interleaved;
};

} // namespace quor
