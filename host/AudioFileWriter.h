#pragma once

#include "host/AudioFileSink.h"
#include "host/OutputTarget.h"
#include "host/RenderOptions.h"
#include "host/TemporaryFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>

struct sf_private_tag;

namespace quor {

// A WAV file written through libsndfile, as every AudioFileSink: by way of a
// temporary file, or straight into a device. A file that may outgrow what a WAV
// header can state (4 GiB) is begun as RF64, which libsndfile writes as a
// plain WAV after all if it stays small enough, so no header is ever wrong.
// WAV states its length in its header, which is written last, so for a pipe
// the file is made whole in the system's temporary folder and then copied
// into the pipe. [one thread: the render's]
class AudioFileWriter : public AudioFileSink {
public:
    // The largest size a WAV header states; beyond it, RF64.
    static constexpr std::uint64_t kLargestWavBytes = 0xFFFFFFFFu;

    // `largestBytes`: the most the file can come to. Throws HostError if the
    // file cannot be created.
    AudioFileWriter(const OutputTarget& target, int channels, std::uint32_t sampleRate,
                    SampleFormat format, std::uint64_t largestBytes);
    ~AudioFileWriter() override;
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

private:
    void writeInterleaved(std::span<const float> samples) override;
    void finish() override;
    void closeFile() noexcept;

    std::filesystem::path target;
    // Set for a pipe: where the finished file goes.
    std::optional<std::filesystem::path> pipe;
    std::optional<TemporaryFile> temporary;
    sf_private_tag* file = nullptr;
};

} // namespace quor
