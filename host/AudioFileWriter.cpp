#include "host/AudioFileWriter.h"

#include "host/HostError.h"

#include <sndfile.h>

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

// Unique per process and per writer; the hidden name keeps a half-written
// file from looking like a result.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = "." + target.filename().string() + ".part-" +
                                 std::to_string(processId()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

int formatCode(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
        break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

} // namespace

AudioFileWriter::AudioFileWriter(const std::filesystem::path& targetPath, int channels,
                                 std::uint32_t sampleRate, SampleFormat format)
    : target(targetPath), temporary(temporaryBeside(targetPath)), channelCount(channels) {
    std::error_code error;
    if (target.filename().empty() || std::filesystem::is_directory(target, error)) {
        throw HostError("cannot write '" + target.string() + "': not a file name");
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = formatCode(format);
    file = sf_open(temporary.string().c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw HostError("cannot write '" + target.string() + "': " + sf_strerror(nullptr));
    }
    // The peak chunk carries a time stamp; without it two renders of the same
    // input give the same bytes.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Integer formats clip out-of-range samples rather than wrap them.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
    if (file != nullptr) {
        closeFile();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

void AudioFileWriter::write(std::span<const float* const> channels, int frames) {
    if (frames <= 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(frames);
    interleaved.resize(count * static_cast<std::size_t>(channelCount));
    for (std::size_t c = 0; c < static_cast<std::size_t>(channelCount); ++c) {
        const float* source = c < channels.size() ? channels[c] : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            interleaved[i * static_cast<std::size_t>(channelCount) + c] =
                source != nullptr ? source[i] : 0.0f;
        }
    }
    if (sf_writef_float(file, interleaved.data(), frames) != frames) {
        throw HostError("cannot write '" + target.string() + "': " + sf_strerror(file));
    }
}

void AudioFileWriter::commit() {
    if (file == nullptr) {
        return;
    }
    sf_write_sync(file);
    const int closed = sf_close(file);
    file = nullptr;
    std::error_code error;
    if (closed != 0) {
        std::filesystem::remove(temporary, error);
        throw HostError("cannot finish '" + target.string() + "': " + sf_error_number(closed));
    }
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

void AudioFileWriter::closeFile() noexcept {
    if (file != nullptr) {
        sf_close(file);
        file = nullptr;
    }
}

} // namespace quor
