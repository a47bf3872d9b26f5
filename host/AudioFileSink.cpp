#include "host/AudioFileSink.h"

#include "host/HostError.h"
#include "host/RawAudioWriter.h"

#ifdef QUOR_HAVE_SNDFILE
#include "host/AudioFileWriter.h"
#endif

#include <atomic>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace quor {

namespace {

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

} // namespace

std::unique_ptr<AudioFileSink> AudioFileSink::open(const std::filesystem::path& target,
                                                   int channels, std::uint32_t sampleRate,
                                                   SampleFormat format) {
    checkFormat(format);
    if (format == SampleFormat::Raw) {
        return std::make_unique<RawAudioWriter>(target, channels);
    }
#ifdef QUOR_HAVE_SNDFILE
    return std::make_unique<AudioFileWriter>(target, channels, sampleRate, format);
#else
    (void)sampleRate;
    return nullptr; // not reached: checkFormat refused every format but raw
#endif
}

void AudioFileSink::checkFormat(SampleFormat format) {
#ifdef QUOR_HAVE_SNDFILE
    (void)format;
#else
    if (format != SampleFormat::Raw) {
        throw HostError("this quor-render was built without libsndfile and writes no WAV files: "
                        "use --format raw");
    }
#endif
}

std::filesystem::path AudioFileSink::temporaryBeside(const std::filesystem::path& target) {
    std::error_code error;
    if (target.filename().empty() || std::filesystem::is_directory(target, error)) {
        throw HostError("cannot write '" + target.string() + "': not a file name");
    }
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = "." + target.filename().string() + ".part-" +
                                 std::to_string(processId()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

void AudioFileSink::moveIntoPlace(const std::filesystem::path& temporary,
                                  const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
#ifdef _WIN32
    // Windows does not replace an existing file by renaming onto it.
    if (error && std::filesystem::exists(target)) {
        std::filesystem::remove(target, error);
        std::filesystem::rename(temporary, target, error);
    }
#endif
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("cannot move the rendered audio to '" + target.string() +
                        "': " + error.message());
    }
}

} // namespace quor
