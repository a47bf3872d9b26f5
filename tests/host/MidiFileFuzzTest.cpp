#include "host/MidiFile.h"
#include "host/MidiFileError.h"
#include "tests/host/MidiBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace quor {
namespace {

using testing::MidiBuilder;
using Track = MidiBuilder::Track;

std::vector<std::uint8_t> seedSong() {
    return MidiBuilder::file(
        1, 480,
        {Track{}.tempo(0, 500000).meta(0, 0x03, {'s', 'e', 'e', 'd'}).tempo(960, 400000).end(),
         Track{}
             .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
             .noteOn(0, 0, 60, 100)
             .delta(120)
             .raw({64, 90})
             .noteOff(120, 0, 60)
             .delta(0)
             .raw({0xB0, 7, 100})
             .delta(0)
             .raw({0xE0, 0, 64})
             .noteOff(240, 0, 64)
             .end(),
         Track{}.noteOn(480, 9, 36, 127).delta(0).raw({0xC9, 3}).noteOff(30, 9, 36).end()});
}

// What must hold for anything the reader accepts.
void expectWellFormed(const MidiFile& file) {
    std::uint64_t previous = 0;
    for (const MidiMessage& message : file.messages()) {
        ASSERT_GE(message.tick, previous);
        previous = message.tick;
        ASSERT_TRUE(message.size == 2 || message.size == 3);
        ASSERT_GE(message.bytes[0], 0x80);
        ASSERT_LT(message.bytes[0], 0xF0);
        for (std::uint8_t i = 1; i < message.size; ++i) {
            ASSERT_LT(message.bytes[i], 0x80);
        }
    }
    for (const TempoChange& change : file.tempoChanges()) {
        ASSERT_GT(change.microsecondsPerQuarter, 0u);
    }
}

// Thousands of damaged copies of a good file: bytes flipped, replaced,
// inserted, removed, and the file cut. The reader must accept or reject each
// with an offset inside the data, never read outside it (the sanitizer builds
// run this too) and never hand out a malformed message.
TEST(MidiFileFuzzTest, SurvivesMutatedFiles) {
    const std::vector<std::uint8_t> seed = seedSong();
    ASSERT_NO_THROW(MidiFile::parse(seed));
    std::mt19937 random(20240611u);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> file = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !file.empty(); ++e) {
            const std::size_t at = random() % file.size();
            switch (random() % 6) {
            case 0:
                file[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                file[at] = static_cast<std::uint8_t>(random());
                break;
            case 2:
                file.insert(file.begin() + static_cast<long>(at),
                            static_cast<std::uint8_t>(random()));
                break;
            case 3:
                file.erase(file.begin() + static_cast<long>(at));
                break;
            case 4:
                file.resize(at);
                break;
            default:
                // Interesting values where lengths and statuses live.
                file[at] =
                    std::array<std::uint8_t, 6>{0x00, 0x7F, 0x80, 0xF0, 0xFF, 0xF7}[random() % 6];
                break;
            }
        }
        try {
            const MidiFile parsed = MidiFile::parse(file);
            ++accepted;
            expectWellFormed(parsed);
        } catch (const MidiFileError& error) {
            ASSERT_LE(error.offset(), file.size()) << error.what();
        }
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "round " << round;
        }
    }
    // Some damage (inside a text event, a velocity) leaves a readable file;
    // if nothing was accepted the mutations never got past the header.
    EXPECT_GT(accepted, 100);
}

} // namespace
} // namespace quor
