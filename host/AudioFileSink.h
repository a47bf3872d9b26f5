#pragma once

#include "host/AudioSink.h"
#include "host/OutputTarget.h"
#include "host/RenderOptions.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quor {

// An audio file being written. Blocks are gathered, interleaved, into a
// buffer of kBufferFrames frames that goes to the file in one piece, so a
// render in tiny blocks costs no more writes than one in large blocks. A
// new or regular file is written by way of a temporary file that commit() moves
// into place; one destroyed without commit() leaves no partial file behind.
// Anything else (a device, a pipe) is written straight into.
// [one thread: the render's]
class AudioFileSink : public AudioSink {
public:
    static constexpr std::size_t kBufferFrames = 16384;

    // The writer for `format`: raw audio, or WAV (through libsndfile where the
    // build has it, for the integer formats). `largestFrames` bounds the
    // length, which picks the container (RF64 where a WAV header could not
    // hold the size). Throws HostError if the file cannot be created.
    static std::unique_ptr<AudioFileSink> open(const OutputTarget& target, int channels,
                                               std::uint32_t sampleRate, SampleFormat format,
                                               std::int64_t largestFrames);
    // The size of a file of `frames` frames, header included.
    static std::uint64_t fileBytes(std::int64_t frames, int channels, SampleFormat format);

    ~AudioFileSink() override = default;
    AudioFileSink(const AudioFileSink&) = delete;
    AudioFileSink& operator=(const AudioFileSink&) = delete;

    // Throws HostError when the file refuses the data.
    void write(std::span<const float* const> channels, int frames) final;
    // Writes what is buffered, finishes the file and moves it into place.
    // Throws HostError.
    void commit();

protected:
    explicit AudioFileSink(int channels);

    // Whole frames, interleaved. Throws HostError.
    virtual void writeInterleaved(std::span<const float> samples) = 0;
    // Completes the file after the last samples. Throws HostError.
    virtual void finish() = 0;

    int channelCount() const noexcept { return channels; }

    // The system's reason for `error`, said plainly for a pipe whose reader
    // has gone.
    static std::string systemReason(int error);
    // Copies the finished file `from` into the pipe `to`; `shown` names it in
    // messages. Throws HostError.
    static void copyFileInto(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::filesystem::path& shown);

private:
    void flush();

    int channels;
    std::vector<float> buffer;
    std::size_t bufferedFrames = 0;
    bool committed = false;
};

} // namespace quor
