/*
 * Tests the buffering in AudioFileSink through a subclass that keeps the interleaved samples in
 * memory instead of writing a file. Blocks go in through write(), full buffers come out as
 * separate pieces, and commit() delivers the remainder and calls finish(). The tests therefore
 * look at the pieces both before and after commit().
 */
#include "host/AudioFileSink.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quor {
namespace {

// Keeps each piece the file would receive.
class RecordingSink : public AudioFileSink {
public:
    explicit RecordingSink(int channels) : AudioFileSink(channels) {}

    // One entry for each writeInterleaved call, so its length tells how often the sink has passed
    // data on.
    std::vector<std::vector<float>> pieces;
    bool finished = false;

private:
    void writeInterleaved(std::span<const float> samples) override {
        // A span does not own its samples, so they are copied to outlast the call.
        pieces.emplace_back(samples.begin(), samples.end());
    }
    void finish() override { finished = true; }
};

// Writes `frames` frames of two channels in blocks of `block`; the left
// channel counts up from 0, the right down from -1.
void writeCounting(AudioFileSink& sink, std::size_t frames, std::size_t block) {
    std::vector<float> left(block);
    std::vector<float> right(block);
    for (std::size_t start = 0; start < frames; start += block) {
        // The last block may be short: 10 frames in blocks of 7 are written as 7 and then 3.
        const std::size_t count = std::min(block, frames - start);
        for (std::size_t i = 0; i < count; ++i) {
            left[i] = static_cast<float>(start + i);
            // Starting at -1 keeps the right channel below zero throughout, so it can't be
            // mistaken for the left one or for silence, even at frame 0.
            right[i] = -1.0f - static_cast<float>(start + i);
        }
        const std::array<const float*, 2> channels{left.data(), right.data()};
        sink.write(channels, static_cast<int>(count));
    }
}

TEST(AudioFileSinkTest, TinyBlocksReachTheFileInFullBuffers) {
    constexpr std::size_t kFull = AudioFileSink::kBufferFrames;
    // The last size is larger than the buffer, so a single write has to cross a buffer boundary.
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{256}, kFull + 3}) {
        SCOPED_TRACE(block);
        RecordingSink sink(2);
        writeCounting(sink, 2 * kFull + 5, block);
        ASSERT_EQ(sink.pieces.size(), 2u) << "written before the buffer was full";
        sink.commit();
        EXPECT_TRUE(sink.finished);
        ASSERT_EQ(sink.pieces.size(), 3u);
        EXPECT_EQ(sink.pieces[2].size(), 2u * 5u) << "the rest comes with commit()";
        // Runs on across the pieces, so a frame lost or repeated where two of them meet shifts
        // every later value and fails.
        std::size_t frame = 0;
        for (const auto& piece : sink.pieces) {
            for (std::size_t i = 0; i < piece.size(); i += 2, ++frame) {
                ASSERT_EQ(piece[i], static_cast<float>(frame)) << "frame " << frame;
                ASSERT_EQ(piece[i + 1], -1.0f - static_cast<float>(frame)) << "frame " << frame;
            }
        }
        EXPECT_EQ(frame, 2 * kFull + 5);
    }
}

TEST(AudioFileSinkTest, ChannelsThePluginLacksAreSilent) {
    RecordingSink sink(3);
    const std::array<float, 2> left{0.5f, 0.25f};
    const std::array<const float*, 2> channels{left.data(), nullptr};
    // The span covers just the first entry, so the sink is given one channel for a file of three;
    // each frame then holds one sample and two zeros.
    sink.write(std::span(channels.data(), 1), 2);
    sink.commit();
    ASSERT_EQ(sink.pieces.size(), 1u);
    EXPECT_EQ(sink.pieces[0], (std::vector<float>{0.5f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f}));
}

// The 1,382,400,000 frames would still fit in 32 bits, but at 16 bytes each they make
// 22,118,400,000 bytes, well past 4,294,967,295.
TEST(AudioFileSinkTest, SizesReachPast32Bits) {
    // An hour at 384 kHz on 4 channels.
    EXPECT_EQ(AudioFileSink::fileBytes(3600LL * 384000, 4, SampleFormat::Raw),
              3600ULL * 384000 * 16);
}

} // namespace
} // namespace quor
