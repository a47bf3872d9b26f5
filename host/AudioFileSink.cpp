/*
 * Collects rendered blocks as interleaved floats and passes them on in large pieces to a writer
 * chosen by sample format. write() fills the shared buffer, flush() empties it through the derived
 * class's writeInterleaved(), and commit() flushes before it calls finish(), so finish() comes
 * after the last sample. open() picks the derived class and gives the WAV writers an upper bound
 * on the file size from fileBytes().
 */
#include "host/AudioFileSink.h"

#include "host/HostError.h"
#include "host/RawAudioWriter.h"
#include "host/TextParsing.h"
#include "host/WavFileWriter.h"

#ifdef QUOR_HAVE_SNDFILE
#include "host/AudioFileWriter.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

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
    // An upper bound, not the final size; the raw writer has no header to state a size in, so it
    // is not passed on there.
    const std::uint64_t largestBytes = fileBytes(largestFrames, channels, format);
    switch (format) {
    case SampleFormat::Raw:
        return std::make_unique<RawAudioWriter>(target, channels);
    case SampleFormat::Float32:
        return std::make_unique<WavFileWriter>(target, channels, sampleRate, format, largestBytes);
    // The integer formats leave the switch for the return that depends on the build; float never
    // reaches it.
    case SampleFormat::Pcm16:
    case SampleFormat::Pcm24:
        break;
    }
#ifdef QUOR_HAVE_SNDFILE
    return std::make_unique<AudioFileWriter>(target, channels, sampleRate, format, largestBytes);
#else
    return std::make_unique<WavFileWriter>(target, channels, sampleRate, format, largestBytes);
#endif
}

std::string AudioFileSink::systemReason(int error) {
#ifdef EPIPE
    if (error == EPIPE) {
        return "the program reading it closed the pipe before the end of the audio";
    }
#endif
    return error != 0 ? std::generic_category().message(error) : std::string("unknown error");
}

void AudioFileSink::copyFileInto(const std::filesystem::path& from, const std::filesystem::path& to,
                                 const std::filesystem::path& shown) {
    struct FileCloser {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };
    const auto fail = [&shown](const char* doing) {
        throw HostError(std::string("cannot ") + doing + " " + text::quotedPath(shown.string()) +
                        ": " + systemReason(errno));
    };
    // Cleared so that a failure below does not report an error left over from earlier calls.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> source(std::fopen(from.string().c_str(), "rb"));
    if (!source) {
        fail("read back the audio for");
    }
    // Opened after the source, because "wb" truncates: a source that cannot be read leaves the
    // destination untouched.
    const std::unique_ptr<std::FILE, FileCloser> sink(std::fopen(to.string().c_str(), "wb"));
    if (!sink) {
        fail("write");
    }
    std::vector<char> buffer(1 << 16);
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), source.get())) > 0) {
        if (std::fwrite(buffer.data(), 1, count, sink.get()) != count) {
            fail("write");
        }
    }
    // A read of zero ends the loop at the end of the file and on an error alike, so ferror() tells
    // them apart. FileCloser drops the result of fclose(), so the flush here is what brings out a
    // late write error.
    if (std::ferror(source.get()) || std::fflush(sink.get()) != 0) {
        fail("write");
    }
}

// Negative counts are taken as zero. One second of stereo Pcm16 at 44100 Hz gives 44100 * 2 * 2 =
// 176400 bytes, plus 128 for the header.
std::uint64_t AudioFileSink::fileBytes(std::int64_t frames, int channels, SampleFormat format) {
    // The largest header written: RF64's, with its reserved 64-bit sizes.
    constexpr std::uint64_t kLargestWavHeader = 128;
    const std::uint64_t data = static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)) *
                               static_cast<std::uint64_t>(std::max(channels, 0)) *
                               bytesPerSample(format);
    return format == SampleFormat::Raw ? data : data + kLargestWavHeader;
}

// The buffer is sized from the clamped member, not the parameter that hides it, so `channels` must
// stay declared before `buffer`.
AudioFileSink::AudioFileSink(int channels)
    : channels(std::max(channels, 0)),
      buffer(kBufferFrames * static_cast<std::size_t>(this->channels)) {}

void AudioFileSink::write(std::span<const float* const> source, int frames) {
    const auto width = static_cast<std::size_t>(channels);
    std::size_t done = 0;
    // With an empty buffer, 20000 frames go as 16384 and a flush, then 3616 that stay buffered.
    while (width > 0 && done < static_cast<std::size_t>(std::max(frames, 0))) {
        const std::size_t count =
            std::min(static_cast<std::size_t>(frames) - done, kBufferFrames - bufferedFrames);
        float* out = buffer.data() + bufferedFrames * width;
        for (std::size_t c = 0; c < width; ++c) {
            // A channel that is absent or null becomes silence; source channels beyond the file's
            // width are ignored.
            const float* in = c < source.size() ? source[c] : nullptr;
            for (std::size_t i = 0; i < count; ++i) {
                out[i * width + c] = in != nullptr ? in[done + i] : 0.0f;
            }
        }
        bufferedFrames += count;
        done += count;
        // Flushing as soon as the buffer is full keeps room for the next pass; otherwise `count`
        // would be zero and the loop would not end.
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
    // Set last, so a flush or finish that throws does not count as committed.
    committed = true;
}

void AudioFileSink::flush() {
    if (bufferedFrames > 0) {
        const std::size_t count = bufferedFrames * static_cast<std::size_t>(channels);
        // Reset before the write, so samples whose write throws are not sent a second time.
        bufferedFrames = 0;
        writeInterleaved(std::span<const float>(buffer.data(), count));
    }
}

} // namespace quor
