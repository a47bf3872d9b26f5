#include "host/AudioFileWriter.h"

#include "host/HostError.h"
#include "host/TextParsing.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace quor {

namespace {

int encoding(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24:
        return SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
    case SampleFormat::Raw: // written by RawAudioWriter, never here
        break;
    }
    return SF_FORMAT_FLOAT;
}

// Readers (sox among them) expect a float WAV to say what it holds in the
// extensible format's header; libsndfile writes the plain one with a short
// fmt chunk that they warn about.
int container(SampleFormat format, bool large) {
    if (large) {
        return SF_FORMAT_RF64;
    }
    return format == SampleFormat::Float32 ? SF_FORMAT_WAVEX : SF_FORMAT_WAV;
}

} // namespace

AudioFileWriter::AudioFileWriter(const OutputTarget& output, int channels, std::uint32_t sampleRate,
                                 SampleFormat format, std::uint64_t largestBytes)
    : AudioFileSink(channels), target(output.path()) {
    if (output.isStream()) {
        pipe = output.filePath();
        temporary.emplace(std::filesystem::temp_directory_path() / "quor-render.wav");
    } else if (output.replacedWhole()) {
        temporary.emplace(output.filePath());
        temporary->create();
    }
    const bool large = largestBytes > kLargestWavBytes;
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = container(format, large) | encoding(format);
    const std::filesystem::path written = temporary ? temporary->path() : output.filePath();
    file = sf_open(written.string().c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw HostError("cannot write '" + target.string() + "': " + sf_strerror(nullptr));
    }
    // The peak chunk carries a time stamp; without it two renders of the same
    // input give the same bytes.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Integer formats clip out-of-range samples rather than wrap them.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (large) {
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    }
}

// Runs before the members are destroyed, so the file is closed by the time the temporary is
// disposed of.
AudioFileWriter::~AudioFileWriter() {
    closeFile();
}

void AudioFileWriter::writeInterleaved(std::span<const float> samples) {
    const auto frames = static_cast<sf_count_t>(samples.size()) / channelCount();
    errno = 0;
    if (sf_writef_float(file, samples.data(), frames) != frames) {
        throw HostError("cannot write " + text::quotedPath(target.string()) + ": " +
                        (errno != 0 ? systemReason(errno) : std::string(sf_strerror(file))));
    }
}

void AudioFileWriter::finish() {
    sf_write_sync(file);
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0) {
        throw HostError("cannot finish '" + target.string() + "': " + sf_error_number(closed));
    }
    if (pipe) {
        copyFileInto(temporary->path(), *pipe, target);
    } else if (temporary) {
        temporary->moveIntoPlace();
    }
}

void AudioFileWriter::closeFile() noexcept {
    if (file != nullptr) {
        sf_close(file);
        file = nullptr;
    }
}

} // namespace quor
