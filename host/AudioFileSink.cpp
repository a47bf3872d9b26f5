/*
 * Turns blocks of separate channels into interleaved chunks and drives a derived writer through
 * the life of an audio file. The factory first refuses what the build cannot write, then picks the
 * raw or the libsndfile writer. write() fills the buffer and sends it on through flush() when it
 * is full; commit() sends the remainder before finish(), so the derived class gets its samples in
 * order and its completion last. Audio still buffered when the sink is destroyed without commit()
 * is dropped.
 */
#include "host/AudioFileSink.h"

#include "host/HostError.h"
#include "host/RawAudioWriter.h"

#ifdef QUOR_HAVE_SNDFILE
#include "host/AudioFileWriter.h"
#endif

#include <algorithm>

namespace quor {

namespace {

std::uint64_t bytesPerSample(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return 2;
    case SampleFormat::Pcm24:
        return 3;
    case SampleFormat::Float32:
    case SampleFormat::Raw:
        break;
    }
    return 4;
}

} // namespace

std::unique_ptr<AudioFileSink> AudioFileSink::open(const OutputTarget& target, int channels,
                                                   std::uint32_t sampleRate, SampleFormat format,
                                                   std::int64_t largestFrames) {
    checkFormat(format);
    if (format == SampleFormat::Raw) {
        return std::make_unique<RawAudioWriter>(target, channels);
    }
#ifdef QUOR_HAVE_SNDFILE
    return std::make_unique<AudioFileWriter>(target, channels, sampleRate, format,
                                             fileBytes(largestFrames, channels, format));
#else
    (void)sampleRate;
    (void)largestFrames;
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

// A negative frame or channel count is taken as 0. For 48000 frames of stereo Pcm24 the result is
// 48000 * 2 * 3 + 128 = 288128 bytes.
std::uint64_t AudioFileSink::fileBytes(std::int64_t frames, int channels, SampleFormat format) {
    // The largest header written: RF64's, with its reserved 64-bit sizes.
    constexpr std::uint64_t kLargestWavHeader = 128;
    const std::uint64_t data = static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)) *
                               static_cast<std::uint64_t>(std::max(channels, 0)) *
                               bytesPerSample(format);
    return format == SampleFormat::Raw ? data : data + kLargestWavHeader;
}

// The buffer is sized from the member, already clamped because it is declared first; the parameter
// of the same name may be negative.
AudioFileSink::AudioFileSink(int channels)
    : channels(std::max(channels, 0)),
      buffer(kBufferFrames * static_cast<std::size_t>(this->channels)) {}

void AudioFileSink::write(std::span<const float* const> source, int frames) {
    const auto width = static_cast<std::size_t>(channels);
    std::size_t done = 0;
    // Without channels the buffer is empty, so nothing is gathered and flush() has nothing to
    // send.
    while (width > 0 && done < static_cast<std::size_t>(std::max(frames, 0))) {
        // A block may straddle a flush: with 16000 frames buffered, a block of 1000 goes in as
        // 384, then 616.
        const std::size_t count =
            std::min(static_cast<std::size_t>(frames) - done, kBufferFrames - bufferedFrames);
        float* out = buffer.data() + bufferedFrames * width;
        for (std::size_t c = 0; c < width; ++c) {
            // A channel that is missing or null is written as silence.
            const float* in = c < source.size() ? source[c] : nullptr;
            for (std::size_t i = 0; i < count; ++i) {
                out[i * width + c] = in != nullptr ? in[done + i] : 0.0f;
            }
        }
        bufferedFrames += count;
        done += count;
        if (bufferedFrames == kBufferFrames) {
            flush();
        }
    }
}

void AudioFileSink::commit() {
    if (committed) {
        return;
    }
    flush();
    finish();
    committed = true;
}

void AudioFileSink::flush() {
    if (bufferedFrames > 0) {
        const std::size_t count = bufferedFrames * static_cast<std::size_t>(channels);
        // Reset before the write, so that frames whose write throws are not sent again by a later
        // flush.
        bufferedFrames = 0;
        writeInterleaved(std::span<const float>(buffer.data(), count));
    }
}

} // namespace quor
