#pragma once

#include "host/AudioSink.h"
#include "host/RenderOptions.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace quor {

// An audio file being written. The audio goes to a temporary file beside the
// target, which commit() moves into place; a file destroyed without commit()
// removes it, so a failed render leaves no partial file.
// [one thread: the render's]
class AudioFileSink : public AudioSink {
public:
    // The writer for `format`: raw audio (every build) or WAV (builds with
    // libsndfile). Throws HostError if the file cannot be created or this build
    // cannot write the format.
    static std::unique_ptr<AudioFileSink> open(const std::filesystem::path& target, int channels,
                                               std::uint32_t sampleRate, SampleFormat format);
    // Throws HostError if this build cannot write `format` at all, so a
    // render can be refused before it starts.
    static void checkFormat(SampleFormat format);

    // Finishes the file and moves it to the target. Throws HostError.
    virtual void commit() = 0;

protected:
    // A hidden name beside `target`, unique per process and per call, so a
    // half-written file never looks like a result. Throws HostError when
    // `target` names no file.
    static std::filesystem::path temporaryBeside(const std::filesystem::path& target);
    // Renames the finished `temporary` onto `target`, replacing a file there;
    // on failure removes `temporary` and throws HostError.
    static void moveIntoPlace(const std::filesystem::path& temporary,
                              const std::filesystem::path& target);
};

} // namespace quor
