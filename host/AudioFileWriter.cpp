#include "host/AudioFileWriter.h"

#include "host/HostError.h"

#include <sndfile.h>

#include <string>

namespace quor {

namespace {

int formatCode(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
    case SampleFormat::Raw: // written by RawAudioWriter, never here
        break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

} // namespace

AudioFileWriter::AudioFileWriter(const std::filesystem::path& targetPath, int channels,
                                 std::uint32_t sampleRate, SampleFormat format)
    : target(targetPath), temporary(temporaryBeside(targetPath)), channelCount(channels) {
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
    if (closed != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("cannot finish '" + target.string() + "': " + sf_error_number(closed));
    }
    moveIntoPlace(temporary, target);
}

void AudioFileWriter::closeFile() noexcept {
    if (file != nullptr) {
        sf_close(file);
        file = nullptr;
    }
}

} // namespace quor
