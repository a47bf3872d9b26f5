/*
 * Writes float samples as a WAV file, in plain RIFF form or as RF64 when the finished size passes
 * a set limit. The constructor opens the output and puts down a provisional header,
 * writeInterleaved converts and appends samples while counting their bytes, and finish writes the
 * true header over the first. That works because the header's length depends on the format and the
 * ds64 reservation, not on the data size, so the samples never have to move. finish comes last,
 * since it closes the file before handing a temporary one on to its destination.
 */
#include "host/WavFileWriter.h"

#include "host/HostError.h"
#include "host/TextParsing.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace quor {

namespace {

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kFloatTag = 3;
// The ds64 chunk's payload: RIFF size, data size, sample count, table length.
constexpr std::uint32_t kDs64Bytes = 28;

std::FILE* openForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

// Float32 and Raw both take 4 bytes; writeInterleaved relies on width 4 meaning that the float's
// bits go out unconverted.
std::uint32_t bytesPerSample(SampleFormat format) {
    return format == SampleFormat::Pcm16 ? 2 : format == SampleFormat::Pcm24 ? 3 : 4;
}

class Bytes {
public:
    explicit Bytes(std::vector<unsigned char>& out) : out(out) {}
    Bytes& tag(std::string_view fourCharacters) {
        out.insert(out.end(), fourCharacters.begin(), fourCharacters.end());
        return *this;
    }
    // Least significant byte first, whatever the machine's own order: 0x0102 with count 2 gives 02
    // 01.
    Bytes& le(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
        return *this;
    }

private:
    std::vector<unsigned char>& out;
};

// Full scale at 2^(bits-1), rounded to the nearest step, clipped.
std::int32_t integerSample(float sample, int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double scaled = std::nearbyint(static_cast<double>(sample) * scale);
    // NaN becomes 0 first, as the clamp would let it through to an integer conversion with no
    // defined result. At 16 bits the scale is 32768, so 1.0 is clipped to 32767 while -1.0 keeps
    // -32768.
    const double clipped = std::clamp(std::isnan(scaled) ? 0.0 : scaled, -scale, scale - 1.0);
    return static_cast<std::int32_t>(clipped);
}

} // namespace

WavFileWriter::WavFileWriter(const OutputTarget& output, int channels, std::uint32_t rate,
                             SampleFormat sampleFormat, std::uint64_t largestBytes,
                             std::uint64_t largestWav)
    : AudioFileSink(channels), target(output.path()), sampleRate(rate), format(sampleFormat),
      reserveDs64(largestBytes > largestWav), largestWavBytes(largestWav) {
    // finish seeks back to the header, which a pipe cannot do, so the file is built elsewhere
    // first.
    if (output.isStream()) {
        pipe = output.filePath();
        temporary.emplace(std::filesystem::temp_directory_path() / "quor-render.wav");
        temporary->create();
    } else if (output.replacedWhole()) {
        temporary.emplace(output.filePath());
        temporary->create();
    }
    // fail reports errno, so a value left by an earlier call must not linger.
    errno = 0;
    file.reset(openForWriting(temporary ? temporary->path() : output.filePath()));
    if (!file) {
        fail("write");
    }
    const std::vector<unsigned char> start = header(0);
    if (std::fwrite(start.data(), 1, start.size(), file.get()) != start.size()) {
        fail("write");
    }
}

std::vector<unsigned char> WavFileWriter::header(std::uint64_t data) const {
    const auto channels = static_cast<std::uint32_t>(channelCount());
    const std::uint32_t width = bytesPerSample(format);
    const bool isFloat = format == SampleFormat::Float32 || format == SampleFormat::Raw;
    const std::uint64_t frames = channels > 0 ? data / (channels * width) : 0;
    // Float carries the fmt chunk's cbSize field and a fact chunk.
    const std::uint32_t fmtBytes = isFloat ? 18 : 16;
    // RIFF pads an odd chunk to even length; the pad byte counts in the RIFF size but not in the
    // data chunk's own.
    const std::uint64_t padded = data + (data & 1);
    // Everything after the file's first 8 bytes: 100 bytes of Pcm16 without the reservation give 4
    // + 8 + 16 + 8 + 100 = 136, in a file of 144.
    const std::uint64_t riffBytes =
        4 + (reserveDs64 ? 8 + kDs64Bytes : 0) + 8 + fmtBytes + (isFloat ? 12 : 0) + 8 + padded;
    const bool rf64 = reserveDs64 && riffBytes + 8 > largestWavBytes;
    const auto fits = [rf64](std::uint64_t size) { return rf64 ? 0xFFFFFFFFu : size; };

    std::vector<unsigned char> out;
    Bytes bytes(out);
    bytes.tag(rf64 ? "RF64" : "RIFF").le(fits(riffBytes), 4).tag("WAVE");
    if (reserveDs64) {
        // Either tag heads the same 36 bytes, so finish can turn JUNK into ds64 in place.
        bytes.tag(rf64 ? "ds64" : "JUNK").le(kDs64Bytes, 4);
        bytes.le(rf64 ? riffBytes : 0, 8).le(rf64 ? data : 0, 8).le(rf64 ? frames : 0, 8).le(0, 4);
    }
    bytes.tag("fmt ").le(fmtBytes, 4).le(isFloat ? kFloatTag : kPcmTag, 2).le(channels, 2);
    bytes.le(sampleRate, 4).le(std::uint64_t{sampleRate} * channels * width, 4);
    bytes.le(channels * width, 2).le(width * 8, 2);
    if (isFloat) {
        bytes.le(0, 2).tag("fact").le(4, 4).le(fits(frames), 4);
    }
    bytes.tag("data").le(fits(data), 4);
    return out;
}

void WavFileWriter::writeInterleaved(std::span<const float> samples) {
    const std::uint32_t width = bytesPerSample(format);
    bytes.resize(samples.size() * width);
    unsigned char* out = bytes.data();
    for (const float sample : samples) {
        const std::uint32_t bits =
            width == 4
                ? std::bit_cast<std::uint32_t>(sample)
                : static_cast<std::uint32_t>(integerSample(sample, static_cast<int>(width) * 8));
        for (std::uint32_t i = 0; i < width; ++i) {
            *out++ = static_cast<unsigned char>(bits >> (8 * i));
        }
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        fail("write");
    }
    dataBytes += bytes.size();
}

void WavFileWriter::finish() {
    errno = 0;
    if ((dataBytes & 1) != 0 && std::fputc(0, file.get()) == EOF) {
        fail("write");
    }
    const std::vector<unsigned char> whole = header(dataBytes);
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(whole.data(), 1, whole.size(), file.get()) != whole.size()) {
        fail("finish");
    }
    // release keeps the unique_ptr from closing the file a second time. fclose flushes what is
    // still buffered, so a write error may show up only here, before the file is moved or copied.
    if (std::fclose(file.release()) != 0) {
        fail("finish");
    }
    if (pipe) {
        copyFileInto(temporary->path(), *pipe, target);
    } else if (temporary) {
        temporary->moveIntoPlace();
    }
}

void WavFileWriter::fail(const char* doing) const {
    throw HostError(std::string("cannot ") + doing + " " + text::quotedPath(target.string()) +
                    ": " + systemReason(errno));
}

} // namespace quor
