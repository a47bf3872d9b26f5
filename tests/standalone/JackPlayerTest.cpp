// The player's JACK client against a real server: notes from a MIDI client
// of the test sound at their frames, and the audio is quor-render's for the
// same events and settings, bit for bit.

#include "PlayerFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quor::test {
namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
// At 120 BPM and 480 ticks a quarter, a tick is exactly 50 frames at 48 kHz,
// so a MIDI file can name every frame the test plays at.
constexpr std::uint32_t kFramesPerTick = 50;
constexpr std::uint32_t kTake = 48000;

const std::vector<TimedMidi> kPhrase{
    {1000, {kNoteOn, 60, 100}},  {12000, {kNoteOff, 60, 0}}, {15050, {kNoteOn, 67, 90}},
    {20000, {kNoteOn, 72, 127}}, {30000, {kNoteOff, 72, 0}}, {30000, {kNoteOff, 67, 0}},
};

void putVariable(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7f;
        value >>= 7;
    } while (value != 0);
    while (count-- > 0) {
        bytes.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

void putBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A one-track file at the default tempo, 480 ticks a quarter.
void writeMidiFile(const std::filesystem::path& path, const std::vector<TimedMidi>& events) {
    std::vector<std::uint8_t> track;
    std::uint32_t lastTick = 0;
    for (const TimedMidi& event : events) {
        const std::uint32_t tick = event.frame / kFramesPerTick;
        ASSERT_EQ(tick * kFramesPerTick, event.frame);
        putVariable(track, tick - lastTick);
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
        lastTick = tick;
    }
    track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    putBigEndian(file, 6, 4);
    putBigEndian(file, 0, 2);
    putBigEndian(file, 1, 2);
    putBigEndian(file, 480, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

std::vector<float> readRaw(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::size_t firstSound(const std::vector<float>& samples) {
    std::size_t frame = 0;
    while (frame < samples.size() && samples[frame] == 0.0f) {
        ++frame;
    }
    return frame;
}

class JackPlayerTest : public PlayerFixture {
protected:
    // The phrase played live through a fresh player. A machine too busy for
    // the dummy backend's clock skips a period, and the player hears the rest
    // of the phrase late: such a take is played again on a new player.
    void playLive(const std::vector<std::string>& arguments) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            startPlayer(arguments);
            JackRig rig(server->name(), "quor");
            ASSERT_TRUE(rig.connected());
            if (rig.take(kPhrase, kTake)) {
                left = rig.left();
                right = rig.right();
                return;
            }
            player.reset();
        }
        FAIL() << "no whole take in " << kAttempts << " attempts";
    }

    // The phrase rendered by quor-render, interleaved.
    std::vector<float> render(const std::vector<std::string>& settings) {
        const auto song = folder / "phrase.mid";
        const auto out = folder / "phrase.raw";
        writeMidiFile(song, kPhrase);
        std::string command = std::string(QUOR_RENDER) + " " + song.string() + " -o " +
                              out.string() +
                              " --rate 48000 --block 256 --tempo 120 --tail 1 --format raw --quiet";
        for (const std::string& setting : settings) {
            command += " " + setting;
        }
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readRaw(out);
    }

    std::vector<float> left;
    std::vector<float> right;
};

TEST_F(JackPlayerTest, NotesSoundFromTheirOwnFrames) {
    playLive({"--tempo", "120"});
    ASSERT_FALSE(HasFailure());
    // Silence up to the first note, then its very first frames carry it.
    const std::size_t onset = firstSound(left);
    EXPECT_GE(onset, kPhrase.front().frame);
    EXPECT_LE(onset, kPhrase.front().frame + 2);
    EXPECT_EQ(firstSound(right), onset);
}

TEST_F(JackPlayerTest, PlaysBitForBitWhatTheRenderToolRenders) {
    const std::string patch = QUOR_DEMO_PATCH;
    playLive({"--tempo", "120", "--patch", patch});
    ASSERT_FALSE(HasFailure());
    const std::vector<float> rendered = render({"--patch", patch});
    ASSERT_GE(rendered.size(), 2 * std::size_t{kTake});
    std::size_t differing = 0;
    std::size_t firstDifference = kTake;
    for (std::size_t frame = 0; frame < kTake; ++frame) {
        const bool same = std::memcmp(&left[frame], &rendered[2 * frame], sizeof(float)) == 0 &&
                          std::memcmp(&right[frame], &rendered[2 * frame + 1], sizeof(float)) == 0;
        if (!same) {
            firstDifference = std::min(firstDifference, frame);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << firstDifference;
    EXPECT_LT(firstSound(left), std::size_t{kTake}) << "the phrase made no sound";
}

} // namespace
} // namespace quor::test
