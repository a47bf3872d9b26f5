/*
 * Runs RenderApp inside the test process with the arguments a user would type, and checks the exit
 * code, the two text streams, the audio written and the files left behind. Each test gets a new
 * folder with a one-note song in it; run empties the streams and starts a new RenderApp, so a test
 * may make several renders in turn. Audio files are read back through libsndfile. The test
 * instrument has four outputs whose samples are known in advance, which lets frame counts, sizes
 * and clipping reports be exact.
 */
#include "host/RenderApp.h"
#include "tests/host/MidiBuilder.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quor {
namespace {

using testing::MidiBuilder;
using Track = MidiBuilder::Track;
namespace fs = std::filesystem;

// One audio file as libsndfile reads it; samples holds frames * channels values.
struct AudioFile {
    int channels = 0;
    int rate = 0;
    int format = 0;
    std::int64_t frames = 0;
    std::vector<float> samples; // interleaved
};

AudioFile readAudio(const fs::path& path) {
    // libsndfile wants format to be 0 when it opens a file for reading, which the zeroed struct
    // gives.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    AudioFile audio;
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path;
        return audio;
    }
    audio.channels = info.channels;
    audio.rate = info.samplerate;
    audio.format = info.format;
    audio.frames = info.frames;
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

// Returns the bytes unchanged, or an empty string if the file cannot be opened.
std::string contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// A folder of its own per test, so "no file left behind" can be checked by
// listing it.
class RenderAppTest : public ::testing::Test {
protected:
    // The song holds no tempo event, so its tempo is the default of the MIDI file standard.
    void SetUp() override {
        song = folder / "song.mid";
        // One quarter note at 120 BPM: 22050 frames, then the tail.
        MidiBuilder::write(
            song,
            MidiBuilder::file(0, 480, {Track{}.noteOn(0, 0, 69, 127).noteOff(480, 0, 69).end()}));
    }

    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        RenderApp app(out, err, false);
        return app.run(arguments);
    }
    // Sorted, as a directory is listed in no fixed order; hidden files are listed too.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TemporaryFolder folder;
    fs::path song;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderAppTest, WritesTheSongAndItsTail) {
    const fs::path output = folder / "out.wav";
    ASSERT_EQ(run({song.string(), "-o", output.string(), "--plugin", QUOR_TEST_INSTRUMENT, "--tail",
                   "0.5", "--rate", "48000"}),
              0)
        << err.str();
    const AudioFile audio = readAudio(output);
    EXPECT_EQ(audio.channels, 4);
    EXPECT_EQ(audio.rate, 48000);
    EXPECT_EQ(audio.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Half a second of song and half a second of tail at 48000 Hz.
    EXPECT_EQ(audio.frames, 24000 + 24000);
    EXPECT_EQ(audio.samples[0], 1.0f) << "the note's impulse opens the file";
    // Messages go to the error stream, a line each, and leave standard output free.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("rendered 1.00 s"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("real time"), std::string::npos);
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"out.wav", "song.mid"}));
}

TEST_F(RenderAppTest, TheTailLastsUntilTheSoundHasStayedBelowMinus90DbFor200Ms) {
    // At 8000 Hz the quarter note is 4000 frames; Mode=1 leaves Gain as the
    // only sound after it.
    struct Case {
        const char* gain;
        std::int64_t frames;
    };
    // 1600 frames are 200 ms at 8000 Hz. A Gain just under the limit counts as quiet from the
    // note-off on and ends the render there; one just over it runs to the 60 s limit.
    const Case cases[] = {
        {"0", 4000 + 1600},
        {"0.0000316", 4000 + 1600},      // -90.005 dBFS
        {"0.0000317", 4000 + 60 * 8000}, // -89.98 dBFS: never quiet, so 60 s
    };
    const fs::path output = folder / "out.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        ASSERT_EQ(
            run({song.string(), "-o", output.string(), "--plugin", QUOR_TEST_INSTRUMENT, "--rate",
                 "8000", "--param", "Mode=1", "--param", std::string("Gain=") + c.gain}),
            0)
            << err.str();
        EXPECT_EQ(readAudio(output).frames, c.frames);
        // The sizes are frames * 4 outputs * 4 bytes plus a header: 4000 frames give 64000 bytes
        // with no tail, 484000 frames about 7.7 MB with the longest.
        EXPECT_NE(err.str().find("quor-render: rendering 0.50 s and the tail until the sound dies "
                                 "away (60.50 s at most) into '" +
                                 output.string() + "': 64.1 kB to 7.7 MB\n"),
                  std::string::npos)
            << err.str();
    }
    ASSERT_EQ(run({song.string(), "-o", output.string(), "--plugin", QUOR_TEST_INSTRUMENT, "--rate",
                   "8000", "--param", "Mode=1", "--tail", "0.25"}),
              0);
    EXPECT_EQ(readAudio(output).frames, 4000 + 2000) << "a number fixes the tail";
    // 4000 + 2000 frames of 16 bytes are 96000 bytes, and the header makes it 96.1 kB.
    EXPECT_NE(err.str().find("rendering 0.75 s into '" + output.string() + "': 96.1 kB\n"),
              std::string::npos)
        << err.str();
}

TEST_F(RenderAppTest, WritesTheChosenSampleFormat) {
    const std::pair<const char*, int> formats[] = {
        {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"float", SF_FORMAT_FLOAT}};
    for (const auto& [name, code] : formats) {
        const fs::path output = folder / (std::string(name) + ".wav");
        ASSERT_EQ(run({song.string(), "-o", output.string(), "--plugin", QUOR_TEST_INSTRUMENT,
                       "--format", name, "--quiet"}),
                  0)
            << err.str();
        // The container stays WAV for all three names; the sample encoding is what changes.
        EXPECT_EQ(readAudio(output).format, SF_FORMAT_WAV | code) << name;
        EXPECT_EQ(out.str(), "") << "--quiet prints nothing";
    }
}

TEST_F(RenderAppTest, IntegerFormatsReportTheirClippedSamples) {
    // Over 0.75 s at 8000 Hz, output 1 holds the tempo (120) throughout and
    // output 2 counts the frames, beyond 1 from frame 2 on: 6000 + 5998
    // samples past full scale, the highest 5999 (+75.6 dBFS). Mode=1 leaves
    // the impulse (1.0, full scale) and Gain, which fit.
    const std::string clipped =
        "quor-render: warning: 11998 samples clipped (peak 75.6 dBFS): lower the level by at "
        "least 75.6 dB, or write --format float, which keeps every sample\n";
    struct Case {
        const char* format;
        const char* mode;
        std::string warning;
    };
    // Float is not clipped, as it can hold values beyond 1, and a sample at exactly full scale
    // does not count: the last case has the impulse of 1.0 and no warning.
    const Case cases[] = {
        {"pcm16", "0", clipped},
        {"pcm24", "0", clipped},
        {"float", "0", ""},
        {"pcm16", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ", Mode=" + c.mode);
        ASSERT_EQ(run({song.string(), "-o", (folder / "out.wav").string(), "--plugin",
                       QUOR_TEST_INSTRUMENT, "--rate", "8000", "--tail", "0.25", "--format",
                       c.format, "--param", std::string("Mode=") + c.mode, "--quiet"}),
                  0);
        // Compared whole: --quiet holds back the progress messages but not this warning.
        EXPECT_EQ(err.str(), c.warning);
    }
}

TEST_F(RenderAppTest, RawAudioIsTheFloatSamplesLittleEndianWithoutHeader) {
    const fs::path wav = folder / "out.wav";
    const fs::path raw = folder / "out.raw";
    // The automation moves Gain, so the samples vary and a swapped or skipped one would show.
    const std::vector<std::string> common{song.string(), "--plugin",     QUOR_TEST_INSTRUMENT,
                                          "--automate",  "Gain=0:0,1:1", "--quiet"};
    // Copies common on each call, so the two runs differ in path and format alone.
    auto withOutput = [&common](const fs::path& path, const char* format) {
        auto arguments = common;
        arguments.insert(arguments.end(), {"-o", path.string(), "--format", format});
        return arguments;
    };
    ASSERT_EQ(run(withOutput(wav, "float")), 0) << err.str();
    ASSERT_EQ(run(withOutput(raw, "raw")), 0) << err.str();
    const AudioFile audio = readAudio(wav);
    const std::string bytes = contents(raw);
    ASSERT_EQ(bytes.size(), audio.samples.size() * 4);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        std::uint32_t bits = 0;
        // Builds the value from the highest byte, the last of the four, down to the lowest, so the
        // test does not depend on the machine's byte order: 00 00 80 3F becomes 0x3F800000, which
        // is 1.0.
        for (int b = 3; b >= 0; --b) {
            // Through unsigned char, because a negative char would spread its sign over the higher
            // bytes already gathered.
            bits = (bits << 8) |
                   static_cast<unsigned char>(bytes[i * 4 + static_cast<std::size_t>(b)]);
        }
        ASSERT_EQ(std::bit_cast<float>(bits), audio.samples[i]) << "sample " << i;
    }
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"out.raw", "out.wav", "song.mid"}));
}

TEST_F(RenderAppTest, ListsTheIdentityAndEveryParameterWithoutRendering) {
    // Neither a song nor an output is given. The --param is applied before the list is made, so
    // Gain shows as 0.75.
    ASSERT_EQ(run({"--list-params", "--plugin", QUOR_TEST_INSTRUMENT, "--param", "Gain=0.75"}), 0)
        << err.str();
    const std::string listing = out.str();
    // The id is its four characters as bytes (Q is 0x51), and the flags 0x110 are 0x10 for
    // replacing plus 0x100 for instrument.
    for (const char* line :
         {"product: \"Test Instrument\"\n", "vendor: \"Quor Tests\"\n",
          "unique id: 'QtIn' (0x5174496E)\n", "inputs: 0, outputs: 4\n",
          "programs: 0, parameters: 3\n", "flags: 0x00000110 (replacing, instrument)\n",
          // The state the settings leave, then each probe.
          "  0 \"Gain\" [dB] 0.75 = \"0.750\"\n", "  2 \"Mode\" [] 0 = \"0.000\"\n",
          "  0 set 0.25: \"Gain\" [dB] 0.25 = \"0.250\"\n",
          "  2 set 1: \"Mode\" [] 1 = \"1.000\"\n"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "in:\n" << listing;
    }
    // 31 lines: the 3 is one line for the state of each parameter, and 3 * 5 is five probes for
    // each of them.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 11 + 1 + 3 + 1 + 3 * 5);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"song.mid"}));
}

TEST_F(RenderAppTest, RendersTheSameBytesTwice) {
    const fs::path first = folder / "first.wav";
    const fs::path second = folder / "second.wav";
    const std::vector<std::string> common{song.string(), "--plugin",     QUOR_TEST_INSTRUMENT,
                                          "--automate",  "Gain=0:0,1:1", "--quiet"};
    auto withOutput = [&common](const fs::path& path) {
        auto arguments = common;
        arguments.insert(arguments.end(), {"-o", path.string()});
        return arguments;
    };
    ASSERT_EQ(run(withOutput(first)), 0) << err.str();
    ASSERT_EQ(run(withOutput(second)), 0) << err.str();
    // A time stamp in the header could break this just as a differing sample would.
    EXPECT_EQ(contents(first), contents(second));
}

TEST_F(RenderAppTest, BenchWritesNothingAndReportsTheSpeed) {
    // Runs without -o. The speed is the result of this mode and goes to standard output, unlike
    // the messages of a render.
    ASSERT_EQ(run({song.string(), "--bench", "--plugin", QUOR_TEST_INSTRUMENT}), 0) << err.str();
    EXPECT_NE(out.str().find("processReplacing ran at"), std::string::npos) << out.str();
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"song.mid"}));
}

TEST_F(RenderAppTest, BadInputFailsWithOneLineAndNoFile) {
    const fs::path broken = folder / "broken.mid";
    // A note-on with its velocity missing. The header chunk takes 14 bytes and the track header 8,
    // so the delta is at offset 22, the status at 23 and the key at 24; the missing byte would be
    // at 25.
    MidiBuilder::write(broken, MidiBuilder::file(0, 480, {Track{}.delta(0).raw({0x90, 60})}));
    const fs::path patch = folder / "bad.patch";
    std::ofstream(patch) << "Gain = 0.5\nMode 1\n";
    const std::string output = (folder / "out.wav").string();
    const std::string plugin = QUOR_TEST_INSTRUMENT;

    // exitCode is 2 when the request itself is wrong (an option, name, value or patch text, or an
    // output that is also an input) and 1 when a file, folder or plug-in lets it down.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // The last two cases spell an input's path in another way, so comparing the texts of the paths
    // would not show that the output is that input.
    const std::vector<Case> cases{
        {{(folder / "missing.mid").string(), "-o", output, "--plugin", plugin}, 1, "no such file"},
        {{broken.string(), "-o", output, "--plugin", plugin}, 1, "at byte offset 25"},
        // The same fault ends the same way, wherever it was written.
        {{song.string(), "-o", output, "--plugin", plugin, "--param", "Volume=0.5"},
         2,
         "the plug-in has no parameter 'Volume' (--param); valid names: Gain, A Parameter Name "
         "Far Beyond Eight Characters, Mode; or an index from 0 to 2"},
        {{song.string(), "-o", output, "--plugin", plugin, "--param", "7=0.5"},
         2,
         "has no parameter '7'"},
        {{song.string(), "-o", output, "--plugin", plugin, "--automate", "Volume=0:1"},
         2,
         "has no parameter 'Volume' (--automate)"},
        {{song.string(), "-o", output, "--plugin", plugin, "--automate", "Gain=0:1.5"},
         2,
         "bad value '1.5'"},
        {{song.string(), "-o", output, "--plugin", plugin, "--param", "Gain=1.01"},
         2,
         "'1.01' for 'Gain' (--param): this plug-in takes normalised values only"},
        {{song.string(), "-o", output, "--plugin", plugin, "--patch", patch.string()},
         2,
         "line 2: expected 'name = value'"},
        {{song.string(), "-o", output, "--plugin", plugin, "--patch", (folder / "none").string()},
         1,
         "cannot read patch file"},
        {{song.string(), "-o", output, "--plugin", (folder / "None.so").string()},
         1,
         "cannot load plug-in"},
        {{song.string(), "-o", output, "--plugin", QUOR_NOT_A_PLUGIN},
         1,
         "neither VSTPluginMain nor main"},
        {{song.string(), "-o", output, "--plugin", plugin, "--speed", "2"},
         2,
         "unknown option '--speed'"},
        {{song.string(), "-o", (folder / "no" / "dir.wav").string(), "--plugin", plugin},
         1,
         "': there is no folder '" + (folder / "no").string() + "'"},
        {{song.string(), "-o", folder.path().string(), "--plugin", plugin}, 1, "cannot write"},
        {{song.string(), "-o", (folder / "." / "song.mid").string(), "--plugin", plugin},
         2,
         "is the song"},
        {{song.string(), "-o", (folder / "none" / ".." / "bad.patch").string(), "--plugin", plugin,
          "--patch", patch.string()},
         2,
         "is the patch file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(run(c.arguments), c.exitCode);
        const std::string message = err.str();
        // A search with rfind from position 0 can match only there, so this tests the prefix.
        EXPECT_EQ(message.rfind("quor-render: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(out.str(), "");
        // The three inputs alone: no case leaves an output or a temporary file, and the song and
        // the patch survive being named as output.
        EXPECT_EQ(filesInFolder(),
                  (std::vector<std::string>{"bad.patch", "broken.mid", "song.mid"}));
    }
}

TEST_F(RenderAppTest, WritesIntoADeviceWithoutReplacingIt) {
    ASSERT_EQ(run({song.string(), "-o", "/dev/null", "--plugin", QUOR_TEST_INSTRUMENT, "--quiet"}),
              0)
        << err.str();
    // Putting a finished file in the path's place, as suits an ordinary output, would turn the
    // device into a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"song.mid"}));
}

TEST_F(RenderAppTest, RefusesARenderTheDiskHasNoRoomFor) {
    // Eight years of song, at a second a tick: 189 TB of audio.
    const fs::path endless = folder / "endless.mid";
    // 0x0FFFFFFF is the largest delta time a MIDI file can hold. With the 1 s tail that makes
    // 268435456 s * 44100 frames * 16 bytes, about 189.41 TB.
    MidiBuilder::write(
        endless,
        MidiBuilder::file(
            0, 1,
            {Track{}.tempo(0, 1000000).noteOn(0, 0, 69, 127).noteOff(0x0FFFFFFF, 0, 69).end()}));
    const fs::path output = folder / "out.wav";
    // --max-length is raised beyond the song's length, or the length limit would refuse the render
    // and the disk space would not be what stops it.
    EXPECT_EQ(run({endless.string(), "-o", output.string(), "--plugin", QUOR_TEST_INSTRUMENT,
                   "--tail", "1", "--max-length", "1e9"}),
              1);
    // The start alone is compared, because the free space named after it differs between machines.
    EXPECT_EQ(err.str().rfind("quor-render: no room for '" + output.string() +
                                  "': the render needs 189.41 TB, only ",
                              0),
              0u)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"endless.mid", "song.mid"}));
}

TEST_F(RenderAppTest, HelpPrintsTheUsage) {
    // Help that was asked for is a result and not an error: exit code 0, and the text on standard
    // output.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("usage: quor-render SONG.mid -o OUT.wav"), std::string::npos);
}

TEST_F(RenderAppTest, TheDefaultPluginLivesBesideTheProgram) {
    const fs::path path = RenderApp::defaultPluginPath();
    EXPECT_EQ(path.filename(), "Quor.so");
    // The path follows the running program, here quor_host_tests, so that name must be found in
    // the same folder; the plug-in itself need not be built.
    EXPECT_TRUE(fs::exists(path.parent_path() / "quor_host_tests"));
}

// Another vendor's instrument, to show the host is not made for ours alone.
TEST_F(RenderAppTest, RendersAmsynth) {
    const fs::path amsynth = "/usr/lib/vst/amsynth_vst.so";
    if (!fs::exists(amsynth)) {
        GTEST_SKIP() << "amsynth is not installed";
    }
#if defined(__SANITIZE_ADDRESS__)
    // amsynth keeps some of its allocations past effClose; its leaks are not
    // the host's, while every other check of the sanitizer stays on.
    const __lsan::ScopedDisabler amsynthLeaks;
#endif
    const fs::path output = folder / "amsynth.wav";
    ASSERT_EQ(run({song.string(), "-o", output.string(), "--plugin", amsynth.string(), "--quiet"}),
              0)
        << err.str();
    const AudioFile audio = readAudio(output);
    EXPECT_EQ(audio.channels, 2);
    float peak = 0.0f;
    for (const float sample : audio.samples) {
        // std::max(peak, NaN) returns peak, so without this check a NaN sample would go unnoticed.
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.01f) << "amsynth stayed silent";
}

} // namespace
} // namespace quor
