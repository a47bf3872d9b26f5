#pragma once

#include "host/AudioFileSink.h"
#include "host/OutputTarget.h"
#include "host/RenderOptions.h"
#include "host/TemporaryFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace quor {

// A WAV file written by this program alone, for builds without libsndfile
// (Windows) and for 32-bit float, whose header libsndfile writes without the
// fmt chunk's size field that readers such as sox expect. Samples are
// little-endian: float as they are; 16 and 24 bits scaled by 2^15 and 2^23,
// rounded and clipped at full scale. A file that may outgrow what a WAV header
// states (4 GiB) reserves room for RF64's ds64 chunk in a JUNK chunk, and
// becomes RF64 only if it does outgrow it. Like every AudioFileSink, written
// by way of a temporary file; for a pipe, made whole in the system's
// temporary folder and then copied in. [one thread: the render's]
class WavFileWriter : public AudioFileSink {
public:
    // The largest size a WAV header states; beyond it, RF64.
    static constexpr std::uint64_t kLargestWavBytes = 0xFFFFFFFFu;

    // `largestBytes`: the most the file can come to; `largestWavBytes` the
    // size beyond which it becomes RF64 (tests lower it). Throws HostError
    // if the file cannot be created.
    WavFileWriter(const OutputTarget& target, int channels, std::uint32_t sampleRate,
                  SampleFormat format, std::uint64_t largestBytes,
                  std::uint64_t largestWavBytes = kLargestWavBytes);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };

    void writeInterleaved(std::span<const float> samples) override;
    void finish() override;
    // The header for `dataBytes` of samples (0 while unknown).
    std::vector<unsigned char> header(std::uint64_t dataBytes) const;
    [[noreturn]] void fail(const char* doing) const;

    std::filesystem::path target;
    std::optional<std::filesystem::path> pipe;
    std::optional<TemporaryFile> temporary;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::uint32_t sampleRate;
    SampleFormat format;
    bool reserveDs64;
    std::uint64_t largestWavBytes;
    std::uint64_t dataBytes = 0;
    std::vector<unsigned char> bytes;
};

} // namespace quor
