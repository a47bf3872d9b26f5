// Our own WAV and RF64 writer, which the Windows build has in place of
// libsndfile: its files read back through libsndfile as written, and sox
// takes its float header without a word.

#include "host/WavFileWriter.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quor {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 1001;

// A ramp past full scale on the left, a quiet one below zero on the right.
std::vector<float> channel(int which) {
    std::vector<float> samples(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const float ramp = static_cast<float>(i) / 800.0f - 0.125f;
        samples[static_cast<std::size_t>(i)] = which == 0 ? ramp : -0.25f * ramp;
    }
    return samples;
}

struct ReadBack {
    SF_INFO info{};
    std::vector<float> samples;
};

ReadBack readBack(const fs::path& path) {
    ReadBack back;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &back.info);
    if (file == nullptr) {
        ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
        return back;
    }
    back.samples.resize(static_cast<std::size_t>(back.info.frames * back.info.channels));
    sf_readf_float(file, back.samples.data(), back.info.frames);
    sf_close(file);
    return back;
}

std::string firstTags(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::string bytes(16, '\0');
    stream.read(bytes.data(), 16);
    return bytes.substr(0, 4) + bytes.substr(8, 8);
}

TEST(WavFileWriterTest, LibsndfileReadsEveryFormatAndContainerAsWritten) {
    struct Case {
        SampleFormat format;
        // The size beyond which the file becomes RF64, and the most it may come to.
        std::uint64_t largestWav;
        std::uint64_t largestBytes;
        const char* tags;
        int container;
        int subtype;
        float tolerance;
    };
    constexpr auto kNever = WavFileWriter::kLargestWavBytes;
    const std::vector<Case> cases{
        {SampleFormat::Float32, kNever, 10'000, "RIFFWAVEfmt ", SF_FORMAT_WAV, SF_FORMAT_FLOAT, 0},
        {SampleFormat::Pcm16, kNever, 10'000, "RIFFWAVEfmt ", SF_FORMAT_WAV, SF_FORMAT_PCM_16,
         1.0f / 32768},
        {SampleFormat::Pcm24, kNever, 10'000, "RIFFWAVEfmt ", SF_FORMAT_WAV, SF_FORMAT_PCM_24,
         1.0f / 8388608},
        // May grow past the limit but stays below it: a WAV keeping RF64's room in a JUNK chunk.
        {SampleFormat::Float32, 100'000, 200'000, "RIFFWAVEJUNK", SF_FORMAT_WAV, SF_FORMAT_FLOAT,
         0},
        // Grows past it: RF64, its sizes in the ds64 chunk.
        {SampleFormat::Float32, 1'000, 200'000, "RF64WAVEds64", SF_FORMAT_RF64, SF_FORMAT_FLOAT, 0},
        {SampleFormat::Pcm24, 1'000, 200'000, "RF64WAVEds64", SF_FORMAT_RF64, SF_FORMAT_PCM_24,
         1.0f / 8388608},
    };
    const testing::TemporaryFolder folder;
    const fs::path path = folder / "out.wav";
    const std::vector<float> left = channel(0);
    const std::vector<float> right = channel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags + std::to_string(static_cast<int>(c.format)));
        {
            WavFileWriter writer(OutputTarget::inspect(path), 2, 48000, c.format, c.largestBytes,
                                 c.largestWav);
            const std::array<const float*, 2> channels{left.data(), right.data()};
            writer.write(channels, 600);
            writer.write(std::array<const float*, 2>{left.data() + 600, right.data() + 600},
                         kFrames - 600);
            writer.commit();
        }
        EXPECT_EQ(firstTags(path), c.tags);
        const ReadBack back = readBack(path);
        EXPECT_EQ(back.info.format, c.container | c.subtype);
        EXPECT_EQ(back.info.channels, 2);
        EXPECT_EQ(back.info.samplerate, 48000);
        ASSERT_EQ(back.info.frames, kFrames);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kFrames); ++i) {
            // Integer formats clip at full scale rather than wrap.
            const float full = c.tolerance > 0 ? std::min(left[i], 1.0f - c.tolerance) : left[i];
            EXPECT_NEAR(back.samples[2 * i], full, c.tolerance) << i;
            EXPECT_NEAR(back.samples[2 * i + 1], right[i], c.tolerance) << i;
        }
        EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.path()), {}),
                  std::vector<fs::path>{path})
            << "no temporary file left";
    }
}

// sox warned of every float WAV that libsndfile wrote: its fmt chunk lacked
// the size of its extension.
TEST(WavFileWriterTest, SoxReadsTheFloatHeaderWithoutAWarning) {
    const testing::TemporaryFolder folder;
    const fs::path path = folder / "float.wav";
    {
        WavFileWriter writer(OutputTarget::inspect(path), 2, 44100, SampleFormat::Float32, 10'000);
        const std::vector<float> left = channel(0);
        writer.write(std::array<const float*, 2>{left.data(), left.data()}, kFrames);
        writer.commit();
    }
    const fs::path said = folder / "sox.txt";
    ASSERT_EQ(
        std::system(("sox --i '" + path.string() + "' >'" + said.string() + "' 2>&1").c_str()), 0);
    std::ifstream stream(said);
    const std::string text{std::istreambuf_iterator<char>(stream), {}};
    EXPECT_EQ(text.find("WARN"), std::string::npos) << text;
    EXPECT_NE(text.find("32-bit Floating Point PCM"), std::string::npos) << text;
}

} // namespace
} // namespace quor
