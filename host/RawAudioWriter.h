#pragma once

#include "host/AudioFileSink.h"
#include "host/OutputTarget.h"
#include "host/TemporaryFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace quor {

// Raw audio: the samples alone, interleaved frame by frame, each a 32-bit IEEE
// float in little-endian byte order, with no header. Every build can write it
// (no library needed), and a sample's bits survive unchanged, so two renders
// can be compared exactly. Having no header, it can also go into a pipe.
// [one thread: the render's]
class RawAudioWriter : public AudioFileSink {
public:
    // Throws HostError, with the system's reason, if the file cannot be created.
    RawAudioWriter(const OutputTarget& target, int channels);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };

    void writeInterleaved(std::span<const float> samples) override;
    void finish() override;
    [[noreturn]] void fail(const char* doing) const;

    std::filesystem::path target;
    std::optional<TemporaryFile> temporary;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::vector<unsigned char> bytes;
};

} // namespace quor
