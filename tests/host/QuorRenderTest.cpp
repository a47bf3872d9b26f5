/*
 * Plays small songs through the built plug-in and checks the sound itself: pitch, start frame,
 * echo and tail. One fixture drives the host classes directly, from MIDI bytes to a schedule, a
 * renderer and a buffer in memory, and returns the left channel; the one derived from it runs
 * RenderApp with command-line arguments and reads back files, messages and exit codes. Both are
 * skipped when the library is absent. Several checks demand exact equality of samples, so they
 * rest on rendering being repeatable.
 */
#include "core/ParameterTable.h"
#include "host/MidiFile.h"
#include "host/RenderApp.h"
#include "host/SongRenderer.h"
#include "host/SongSchedule.h"
#include "host/VstPlugin.h"
#include "tests/host/BufferSink.h"
#include "tests/host/MidiBuilder.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quor {
namespace {

using testing::BufferSink;
using testing::MidiBuilder;
using Track = MidiBuilder::Track;
namespace fs = std::filesystem;

#ifdef QUOR_PLUGIN_PATH
constexpr const char* kQuorPath = QUOR_PLUGIN_PATH;
#else
constexpr const char* kQuorPath = "";
#endif
constexpr std::uint32_t kRate = 44100;

// End to end through the real plug-in, loaded from its library as any host would.
class QuorRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp keeps the test body from running; the derived fixture inherits this
        // check.
        if (std::string(kQuorPath).empty() || !fs::exists(kQuorPath)) {
            GTEST_SKIP() << "the plug-in is not built";
        }
    }

    // Renders `file` with the parameters set by name; the left channel.
    std::vector<float> render(const std::vector<std::uint8_t>& file,
                              const std::vector<std::pair<std::string, float>>& settings,
                              std::int64_t tailFrames, int blockSize = 256) {
        // A new instance for each call, so no voice, echo or parameter carries over from the
        // render it is compared with.
        VstPlugin plugin(kQuorPath);
        plugin.setSampleRate(kRate);
        plugin.setBlockSize(blockSize);
        for (const auto& [name, value] : settings) {
            const auto index = plugin.findParameter(name);
            EXPECT_TRUE(index.has_value()) << name;
            // EXPECT_TRUE does not stop the function, so value_or(-1) avoids reading an empty
            // optional after an unknown name.
            plugin.setParameter(index.value_or(-1), value);
        }
        const SongSchedule schedule(MidiFile::parse(file), kRate);
        // The length is fixed in advance: the render ends tailFrames after the last note-off,
        // however loud the sound still is.
        SongRenderer renderer(plugin, schedule, {}, schedule.lastNoteOffFrame() + tailFrames);
        BufferSink sink;
        renderer.render(&sink);
        EXPECT_EQ(sink.channels.size(), 2u);
        // ASSERT macros cannot be used in a function that returns a value, so a render without
        // channels gives an empty vector and the callers' size checks stop the test.
        return sink.channels.empty() ? std::vector<float>{} : sink.channels[0];
    }

    // start and length are delta times in ticks: the note-off falls at start + length.
    // microseconds is the length of a quarter note, so 500000 is 120 BPM.
    static std::vector<std::uint8_t> oneNote(std::uint16_t division, std::uint32_t microseconds,
                                             std::uint32_t start, std::uint32_t length, int key) {
        return MidiBuilder::file(0, division,
                                 {Track{}
                                      .tempo(0, microseconds)
                                      .noteOn(start, 0, key, 100)
                                      .noteOff(length, 0, key)
                                      .end()});
    }
};

TEST_F(QuorRenderTest, NoteSixtyNineSoundsAt440Hz) {
    // 960 ticks at 480 a quarter and 120 BPM are one second, so with no tail 44100 frames are
    // expected.
    const auto left = render(oneNote(480, 500000, 0, 960, 69), {}, 0);
    ASSERT_GE(left.size(), 44100u);
    // Rising zero crossings, placed between samples by linear interpolation,
    // over most of a second of the held note.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    // Starts at frame 2000, past the onset, and stops short of the note-off at frame 44100.
    for (std::size_t i = 2000; i + 1 < 40000; ++i) {
        if (left[i] < 0.0f && left[i + 1] >= 0.0f) {
            // left[i] and the divisor are both negative, so the fraction is above 0 and at most 1:
            // -0.1 followed by 0.3 gives -0.1 / -0.4 = 0.25 of a sample.
            const double at = static_cast<double>(i) + left[i] / (left[i] - left[i + 1]);
            if (first < 0.0) {
                first = at;
            } else {
                ++crossings;
            }
            last = at;
        }
    }
    ASSERT_GT(crossings, 100);
    // The first crossing only opens the count, so crossings is the number of whole periods from
    // first to last: about 379 in 38000 frames at 440 Hz.
    const double hertz = crossings * kRate / (last - first);
    EXPECT_NEAR(hertz, 440.0, 0.05);
}

TEST_F(QuorRenderTest, ANoteAtAnOddFrameStartsExactlyThere) {
    // 22050 ticks a quarter at 120 BPM: one tick is one frame.
    constexpr std::uint32_t kOffset = 1001;
    const std::vector<std::pair<std::string, float>> saw{{"Osc 1 Waveform", 0.75f},
                                                         {"Osc 2 Waveform", 0.75f}};
    const auto atZero = render(oneNote(22050, 500000, 0, 3000, 57), saw, 2000);
    // Frame 1001 is 233 frames into the fourth block of 256, so a start rounded to a block
    // boundary would show.
    const auto atOffset = render(oneNote(22050, 500000, kOffset, 3000, 57), saw, 2000);
    ASSERT_EQ(atOffset.size(), atZero.size() + kOffset);
    for (std::size_t i = 0; i < kOffset; ++i) {
        ASSERT_EQ(atOffset[i], 0.0f) << "sound before the note, frame " << i;
    }
    EXPECT_NE(atOffset[kOffset], 0.0f) << "a saw starts away from zero";
    for (std::size_t i = 0; i < atZero.size(); ++i) {
        ASSERT_EQ(atOffset[kOffset + i], atZero[i]) << "frame " << i << " of the note";
    }
}

TEST_F(QuorRenderTest, TheEchoArrivesOneBeatOfTheSongsTempoLater) {
    // 96 BPM: a beat is 27562.5 frames, which the delay rounds to 27563.
    constexpr std::size_t kBeat = 27563;
    // 48 ticks are a tenth of a beat, about 2756 frames, so the note-off comes long before the
    // first echo.
    const auto song = oneNote(480, 625000, 0, 48, 64);
    // Mix 1 leaves only the delayed signal in the output, so it can be compared with the dry
    // render one beat earlier.
    const std::vector<std::pair<std::string, float>> delay{{"delay on", 1.0f},
                                                           {"Delay Time", 3.0f / 7.0f},
                                                           {"Delay Fb Mode", 0.0f},
                                                           {"Delay Feedback", 0.5f},
                                                           {"Delay Mix", 1.0f}};
    // Two beats of tail let the loop below read the whole first echo, up to frame 2 * kBeat.
    const auto wet = render(song, delay, 2 * kBeat);
    const auto dry = render(song, {}, 2 * kBeat);
    ASSERT_GT(wet.size(), 2 * kBeat);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < kBeat; ++i) {
        ASSERT_EQ(wet[i], 0.0f) << "wet output before the first echo, frame " << i;
        // Feedback 0.5 scales what enters the line; nothing else touches it.
        ASSERT_EQ(wet[kBeat + i], 0.5f * dry[i]) << "frame " << i << " of the echo";
        loudest = std::max(loudest, std::fabs(dry[i]));
    }
    // Guards against a silent dry render, for which every comparison above would hold.
    EXPECT_GT(loudest, 0.1f);
}

TEST_F(QuorRenderTest, ParametersByNameLandOnTheirIndex) {
    VstPlugin plugin(kQuorPath);
    ASSERT_EQ(plugin.numParameters(), kNumParams);
    for (int index = 0; index < kNumParams; ++index) {
        // The table's order is the plug-in's index order; the upper-case copy shows that the
        // lookup ignores case.
        const std::string name = parameterTable[static_cast<std::size_t>(index)].text.name;
        std::string shouted = name;
        for (char& c : shouted) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(plugin.findParameter(name), index);
        EXPECT_EQ(plugin.findParameter(shouted), index);
    }
    plugin.setParameter(*plugin.findParameter("filter cutoff"), 0.25f);
    plugin.setParameter(*plugin.findParameter("Delay Mix"), 1.0f);
    EXPECT_EQ(plugin.getParameter(kFilterCutoff), 0.25f);
    EXPECT_EQ(plugin.getParameter(kDelayMix), 1.0f);
}

// Through the whole program: the demo twice gives the same bytes, and bad
// input names the plug-in's own parameters and leaves no file.
class QuorRenderAppTest : public QuorRenderTest {
protected:
    // Empties both streams first, so the checks after a run see that run's text alone.
    int run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return RenderApp(out, err, false).run(arguments);
    }

    testing::TemporaryFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

// A file that cannot be opened gives an empty string, and two of those compare equal, so the tests
// check the exit code first.
std::string contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(QuorRenderAppTest, TheDemoRendersToTheSameBytesTwice) {
    const fs::path examples = QUOR_EXAMPLES_DIR;
    std::vector<std::string> outputs;
    for (const char* name : {"first.wav", "second.wav"}) {
        const fs::path output = folder / name;
        ASSERT_EQ(run({(examples / "demo.mid").string(), "-o", output.string(), "--plugin",
                       kQuorPath, "--patch", (examples / "demo.patch").string(), "--automate",
                       "Delay Mix=0:0.3,10:0.6", "--quiet"}),
                  0)
            << err.str();
        outputs.push_back(contents(output));
    }
    EXPECT_GT(outputs[0].size(), 44u + 20u * 44100u * 8u) << "at least 20 s of stereo float";
    // EXPECT_TRUE rather than EXPECT_EQ, which would print megabytes of binary audio on a failure.
    EXPECT_TRUE(outputs[0] == outputs[1]) << "two renders differ";
}

TEST_F(QuorRenderAppTest, ValuesInUnitsRenderAsTheirNormalisedEquals) {
    const fs::path song = folder / "song.mid";
    MidiBuilder::write(song, oneNote(480, 500000, 0, 480, 60));
    // The same five settings twice: High is 1/3, Saw 0.75, 70:30 is 0.3, on is 1 and 3/16 is 2/7.
    // The two runs give them in a different order, so the order must not matter either.
    const std::vector<std::pair<std::vector<std::string>, fs::path>> runs{
        {{"--param", "filter_pass=High", "--param", "osc1_wave=Saw", "--param", "Osc 1 Pan=70:30",
          "--param", "delay_on=on", "--param", "delay_time=3/16"},
         folder / "units.wav"},
        {{"--param", "Osc 1 Pan=0.3", "--param", "Delay Time=0.2857143", "--param",
          "Filter Pass Type=0.33333334", "--param", "Osc 1 Waveform=0.75", "--param", "Delay On=1"},
         folder / "normalised.wav"},
    };
    for (const auto& [params, output] : runs) {
        std::vector<std::string> arguments{
            song.string(), "-o", output.string(), "--plugin", kQuorPath, "--tail", "1"};
        arguments.insert(arguments.end(), params.begin(), params.end());
        ASSERT_EQ(run(arguments), 0) << err.str();
    }
    EXPECT_TRUE(contents(runs[0].second) == contents(runs[1].second)) << "the renders differ";
}

TEST_F(QuorRenderAppTest, WarnsOfASettingTheFilterModeIgnores) {
    const fs::path song = folder / "song.mid";
    MidiBuilder::write(song, oneNote(480, 500000, 0, 480, 60));
    EXPECT_EQ(run({song.string(), "-o", (folder / "out.wav").string(), "--plugin", kQuorPath,
                   "--tail", "1", "--param", "Filter Resonance=0.8"}),
              0);
    EXPECT_NE(err.str().find("warning: 'Filter Resonance' (--param) is not used by the filter"),
              std::string::npos)
        << err.str();
}

TEST_F(QuorRenderAppTest, AnUnknownParameterListsQuorsNames) {
    const fs::path song = folder / "song.mid";
    MidiBuilder::write(song, oneNote(480, 500000, 0, 480, 60));
    const fs::path output = folder / "out.wav";
    EXPECT_EQ(
        run({song.string(), "-o", output.string(), "--plugin", kQuorPath, "--param", "Cutoff=0.5"}),
        2);
    EXPECT_NE(err.str().find("valid names: Osc 1 Waveform, Osc 1 Pan,"), std::string::npos)
        << err.str();
    const std::string lastName = parameterTable.back().text.name;
    const std::string lastIndex = std::to_string(kNumParams - 1);
    EXPECT_NE(err.str().find(lastName + "; or an index from 0 to " + lastIndex), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(output));
    // One entry, the song: a refused run leaves no temporary file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Copies the bytes as they are, so it reads the little-endian raw format on a little-endian
// machine; up to three odd bytes at the end are dropped.
std::vector<float> rawSamples(const fs::path& path) {
    const std::string bytes = contents(path);
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

TEST_F(QuorRenderAppTest, TheTailLetsTheEchoesDieAway) {
    // A quarter note at 120 BPM, echoed every beat at half the level.
    const fs::path song = folder / "song.mid";
    MidiBuilder::write(song, oneNote(480, 500000, 0, 480, 69));
    const fs::path output = folder / "out.raw";
    // No --tail here, so the program itself decides when the sound has died away.
    ASSERT_EQ(run({song.string(), "-o", output.string(), "--plugin", kQuorPath, "--format", "raw",
                   "--quiet", "--param", "Delay On=1", "--param", "Delay Time=0.4285714", "--param",
                   "Delay Feedback=0.5", "--param", "Delay Mix=1"}),
              0)
        << err.str();
    const std::vector<float> samples = rawSamples(output);
    const std::size_t frames = samples.size() / 2;
    // 200 ms at 44100 Hz. The threshold after it is -90 dBFS as an amplitude: 10^(-90/20).
    constexpr std::size_t kQuiet = 8820;
    constexpr float kThreshold = 3.1622776e-5f;
    // A halving per beat falls 48 dB in 8 beats, and the note is below full
    // scale; the 60 s limit is 120 beats.
    EXPECT_GT(frames, 22050u * 8);
    EXPECT_LT(frames, 22050u * 30);
    for (std::size_t i = 2 * (frames - kQuiet); i < samples.size(); ++i) {
        ASSERT_LT(std::fabs(samples[i]), kThreshold) << "sample " << i << " of the quiet end";
    }
    // The last frame before the quiet end must still be loud in at least one channel; otherwise
    // the render could have stopped earlier.
    const std::size_t lastLoud = frames - kQuiet - 1;
    EXPECT_GE(std::max(std::fabs(samples[2 * lastLoud]), std::fabs(samples[2 * lastLoud + 1])),
              kThreshold)
        << "the render went on after 200 ms of quiet";
}

TEST_F(QuorRenderAppTest, TheLevelAdvisedForClippingEndsIt) {
    const fs::path song = folder / "song.mid";
    MidiBuilder::write(song, oneNote(480, 500000, 0, 480, 60));
    const fs::path output = folder / "out.wav";
    // Two square waves, both panned left: about +3 dBFS.
    const std::vector<std::string> loud{song.string(),   "-o",
                                        output.string(), "--plugin",
                                        kQuorPath,       "--format",
                                        "pcm16",         "--quiet",
                                        "--param",       "Osc 1 Waveform=0.25",
                                        "--param",       "Osc 2 Waveform=0.25",
                                        "--param",       "Osc 1 Pan=0",
                                        "--param",       "Osc 2 Pan=0"};
    ASSERT_EQ(run(loud), 0);
    // The clipping warning appears even with --quiet.
    const std::string warning = err.str();
    const std::string advice = "--param 'Main Amp=norm:";
    const std::size_t at = warning.find(advice);
    ASSERT_NE(at, std::string::npos) << warning;
    // Five characters hold a digit, a point and three decimals; the text is passed on unchanged,
    // so the value tested is the one a user would type.
    const std::string level = warning.substr(at + advice.size(), 5);
    EXPECT_GT(std::stod(level), 0.6);

    auto lowered = loud;
    lowered.insert(lowered.end(), {"--param", "Main Amp=norm:" + level});
    ASSERT_EQ(run(lowered), 0);
    EXPECT_EQ(err.str(), "") << "still clipped at Main Amp=" << level;

    // While an automation moves the level, no single setting is advised.
    auto automated = loud;
    // Both points have the value 1, so the level does not in fact move; being automated is enough
    // to withhold the advice.
    automated.insert(automated.end(), {"--automate", "Main Amp=0:1,9:1"});
    ASSERT_EQ(run(automated), 0);
    EXPECT_NE(err.str().find("samples clipped"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find(advice), std::string::npos) << err.str();
}

} // namespace
} // namespace quor
