/*
 * Writes short stereo ramps through real sinks and then looks at what landed on disk: the size
 * against the forecast, the tags in the header, the frame count libsndfile reads back and whether
 * anything stays behind. The tests open a sink through the fixture, hand it one float array per
 * channel and commit, except the last, which drops its sink uncommitted. Apart from /dev/null, the
 * paths lie in the fixture's temporary folder.
 */
#include "host/AudioFileWriter.h"
#include "host/HostError.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>

namespace quor {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 1000;

// kFrames of a ramp on two channels.
void writeRamp(AudioFileSink& sink) {
    std::array<float, kFrames> left{};
    std::array<float, kFrames> right{};
    for (int i = 0; i < kFrames; ++i) {
        // Frame 250 gives 0.25 on the left and -0.25 on the right. The last frame reaches 0.999,
        // so the ramp stays inside full scale.
        left[static_cast<std::size_t>(i)] = static_cast<float>(i) / kFrames;
        right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
    }
    const std::array<const float*, 2> channels{left.data(), right.data()};
    sink.write(channels, kFrames);
    sink.commit();
}

// Joins bytes 0 to 3 with bytes 8 to 15 and leaves out the four between them, the RIFF size, which
// changes with the length. What a short file lacks stays zero.
std::string header(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::string bytes(16, '\0');
    stream.read(bytes.data(), 16);
    return bytes.substr(0, 4) + bytes.substr(8, 8);
}

// Returns -1 for a file libsndfile can't open, which matches no frame count. The info must be
// zeroed before a file is opened for reading.
sf_count_t framesIn(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return -1;
    }
    sf_close(file);
    return info.frames;
}

class AudioFileWriterTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioFileSink> open(const fs::path& path, SampleFormat format,
                                        std::int64_t largestFrames = kFrames) {
        return AudioFileSink::open(OutputTarget::inspect(path), 2, 44100, format, largestFrames);
    }

    testing::TemporaryFolder folder;
};

TEST_F(AudioFileWriterTest, TheSizeForeseenIsNeverExceeded) {
    for (const SampleFormat format :
         {SampleFormat::Pcm16, SampleFormat::Pcm24, SampleFormat::Float32, SampleFormat::Raw}) {
        const fs::path path = folder / "out.wav";
        // The sink is a temporary, so it is destroyed at the end of this statement, before the
        // size is read.
        writeRamp(*open(path, format));
        const std::uint64_t foreseen = AudioFileSink::fileBytes(kFrames, 2, format);
        EXPECT_LE(fs::file_size(path), foreseen);
        // The forecast may be too large, but by no more than 128 bytes.
        EXPECT_GE(fs::file_size(path) + 128, foreseen);
    }
}

TEST_F(AudioFileWriterTest, AFileThatMayPass4GiBIsBegunAsRf64) {
    const fs::path small = folder / "small.wav";
    const fs::path large = folder / "large.wav";
    writeRamp(*open(small, SampleFormat::Pcm16));
    // Four billion frames of stereo 16-bit: 16 GB at most.
    writeRamp(*open(large, SampleFormat::Pcm16, 4'000'000'000LL));
    EXPECT_EQ(header(small), "RIFFWAVEfmt ");
    // Short after all, it stays a WAV, with the room RF64 keeps for its
    // 64-bit sizes as a JUNK chunk.
    EXPECT_EQ(header(large), "RIFFWAVEJUNK");
    EXPECT_EQ(framesIn(small), kFrames);
    EXPECT_EQ(framesIn(large), kFrames);
}

TEST_F(AudioFileWriterTest, ADeviceIsWrittenIntoNotReplaced) {
    writeRamp(*open("/dev/null", SampleFormat::Float32));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AudioFileWriterTest, AWavFileReachesAPipeWhole) {
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO blocks until its other end is open too, so the reader needs a thread of its
    // own, started before the sink writes.
    std::thread reader([&] {
        std::ifstream stream(pipe, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(stream), {});
    });
    // The whole file is made in the temporary folder first, and removed.
    const fs::path staging = folder / "staging";
    fs::create_directory(staging);
    const char* before = std::getenv("TMPDIR");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", staging.c_str(), 1);
    writeRamp(*open(pipe, SampleFormat::Pcm16));
    before != nullptr ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    // The reader ends when the writing side closes. Only after the join may this thread look at
    // what was received.
    reader.join();
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_empty(staging));
    const fs::path copy = folder / "received.wav";
    // The unnamed stream closes at the end of the statement, so the copy is complete before it is
    // opened again.
    std::ofstream(copy, std::ios::binary) << received;
    EXPECT_EQ(framesIn(copy), kFrames) << "the header states the length";
}

TEST_F(AudioFileWriterTest, LeavesNoFileWhenNotCommitted) {
    {
        // The inner block destroys the sink without a commit before the folder is checked.
        auto sink = open(folder / "out.wav", SampleFormat::Float32);
        const std::array<float, 4> samples{};
        const std::array<const float*, 2> channels{samples.data(), samples.data()};
        sink->write(channels, 4);
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
} // namespace quor
