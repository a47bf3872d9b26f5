/*
 * Checks how CommandLine::parse turns a list of argument strings into a RenderOptions, and which
 * lists it refuses with a HostError. The lists carry no program name, so the first string is
 * already an argument. Accepted input is compared with the expected fields, while most refused
 * input sits in a table that pairs each list with a piece of the expected message. The tests share
 * no state and can run in any order.
 */
#include "host/CommandLine.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(CommandLineTest, TakesEveryOption) {
    // Values come both as a separate string (`--block`, `64`) and joined by an equals sign
    // (`--rate=48000`). In `--param=3=1` the first equals sign ends the option name and the second
    // splits parameter `3` from its value.
    const RenderOptions options = CommandLine::parse({"song.mid",
                                                      "-o",
                                                      "out.wav",
                                                      "--plugin",
                                                      "/x/Other.so",
                                                      "--rate=48000",
                                                      "--block",
                                                      "64",
                                                      "--tempo",
                                                      "97.5",
                                                      "--param",
                                                      "Filter Cutoff=0.5",
                                                      "--param=3=1",
                                                      "--patch",
                                                      "a.patch",
                                                      "--automate",
                                                      "Delay Mix=0:0,2.5:1",
                                                      "--tail",
                                                      "0.5",
                                                      "--format",
                                                      "pcm24",
                                                      "--quiet"});
    EXPECT_EQ(options.song, "song.mid");
    EXPECT_EQ(options.output, "out.wav");
    EXPECT_EQ(options.plugin, std::filesystem::path("/x/Other.so"));
    EXPECT_EQ(options.sampleRate, 48000u);
    EXPECT_EQ(options.blockSize, 64);
    // Exact comparison works because 97.5, like the 0.5 used below, has an exact binary form; a
    // value such as 0.1 would be more fragile.
    EXPECT_EQ(options.tempo, 97.5);
    // ASSERT rather than EXPECT: with fewer entries the indexing below would read past the end of
    // the vector.
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[0].parameter, "Filter Cutoff");
    EXPECT_EQ(options.parameters[0].number, 0.5);
    EXPECT_EQ(options.parameters[1].parameter, "3");
    ASSERT_EQ(options.patches.size(), 1u);
    ASSERT_EQ(options.automations.size(), 1u);
    EXPECT_EQ(options.automations[0].parameter, "Delay Mix");
    // `0:0,2.5:1` holds two time and value pairs, 0 at time 0 and 1 at time 2.5, hence two points.
    EXPECT_EQ(options.automations[0].curve.points().size(), 2u);
    EXPECT_EQ(options.tailSeconds, 0.5);
    EXPECT_EQ(options.format, SampleFormat::Pcm24);
    EXPECT_TRUE(options.quiet);
    EXPECT_FALSE(options.bench);
}

TEST(CommandLineTest, HasDefaults) {
    const RenderOptions options = CommandLine::parse({"song.mid", "-o", "out.wav"});
    EXPECT_FALSE(options.plugin.has_value());
    EXPECT_EQ(options.sampleRate, 44100u);
    EXPECT_EQ(options.blockSize, 256);
    EXPECT_FALSE(options.tempo.has_value());
    EXPECT_FALSE(options.tailSeconds.has_value()) << "the tail ends when the sound does";
    EXPECT_EQ(options.format, SampleFormat::Float32);
    // A bench writes nothing, so it needs no output.
    EXPECT_NO_THROW(CommandLine::parse({"song.mid", "--bench"}));
    // `--help` lifts the need for a song and an output; an empty list, by contrast, is refused in
    // RejectsBadArguments.
    EXPECT_TRUE(CommandLine::parse({"--help"}).help);
}

TEST(CommandLineTest, ListingParametersNeedsNoSongAndNoOutput) {
    const RenderOptions options =
        CommandLine::parse({"--list-params", "--patch", "a.patch", "--param", "Gain=0.5"});
    EXPECT_TRUE(options.listParameters);
    EXPECT_EQ(options.patches.size(), 1u);
    EXPECT_EQ(options.parameters.size(), 1u);
    EXPECT_FALSE(CommandLine::parse({"song.mid", "-o", "out.wav"}).listParameters);
}

TEST(CommandLineTest, TheTailIsAutomaticOrFixed) {
    // `auto` gives the same empty optional as leaving the option out.
    EXPECT_FALSE(CommandLine::parse({"s.mid", "-o", "o.wav", "--tail", "auto"}).tailSeconds);
    // Zero is a real length, distinct from automatic: an empty optional never equals 0.0, so this
    // also proves that a value was stored.
    EXPECT_EQ(CommandLine::parse({"s.mid", "-o", "o.wav", "--tail=0"}).tailSeconds, 0.0);
    EXPECT_EQ(CommandLine::parse({"s.mid", "-o", "o.wav", "--tail", "3600"}).tailSeconds, 3600.0);
    // The keyword is case-sensitive, and `Auto` is no number either.
    EXPECT_THROW(CommandLine::parse({"s.mid", "-o", "o.wav", "--tail", "Auto"}), HostError);
}

TEST(CommandLineTest, RawIsAFormat) {
    EXPECT_EQ(CommandLine::parse({"song.mid", "-o", "out.raw", "--format=raw"}).format,
              SampleFormat::Raw);
}

TEST(CommandLineTest, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        // Only a part of the expected text, so a row can pin down the option name and leave the
        // rest of the wording free.
        const char* message;
    };
    // Most rows name a song and an output, so that the argument under test is the only thing
    // wrong; otherwise a missing-file message could be the one reported. `Cutoff=1:0.5,0:0.2`
    // fails because time 0 follows time 1, and `=0.5` because the name before the equals sign is
    // empty.
    const std::vector<Case> cases{
        {{}, "no MIDI file given"},
        {{"-o", "out.wav"}, "no MIDI file given"},
        {{"song.mid"}, "no output file given"},
        {{"a.mid", "b.mid", "-o", "x.wav"}, "more than one MIDI file"},
        {{"song.mid", "-o"}, "option -o needs a value"},
        {{"song.mid", "-o", "x.wav", "--loud"}, "unknown option '--loud'"},
        {{"song.mid", "-o", "x.wav", "--rate", "fast"}, "bad value 'fast' for --rate"},
        {{"song.mid", "-o", "x.wav", "--rate", "44100.5"}, "bad value '44100.5' for --rate"},
        {{"song.mid", "-o", "x.wav", "--rate", "0"}, "for --rate"},
        {{"song.mid", "-o", "x.wav", "--rate", "1e9"}, "for --rate"},
        {{"song.mid", "-o", "x.wav", "--block", "0"}, "for --block"},
        {{"song.mid", "-o", "x.wav", "--block", "-4"}, "for --block"},
        {{"song.mid", "-o", "x.wav", "--tempo", "0"}, "for --tempo"},
        {{"song.mid", "-o", "x.wav", "--tempo", "nan"}, "for --tempo"},
        {{"song.mid", "-o", "x.wav", "--tail", "-1"}, "for --tail"},
        {{"song.mid", "-o", "x.wav", "--format", "mp3"}, "expected float, pcm16, pcm24 or raw"},
        {{"--list-params", "--quiet=yes"}, "takes no value"},
        {{"song.mid", "-o", "x.wav", "--param", "Filter Cutoff"}, "expected NAME_OR_INDEX=VALUE"},
        {{"song.mid", "-o", "x.wav", "--param", "=0.5"}, "expected NAME_OR_INDEX=VALUE"},
        {{"song.mid", "-o", "x.wav", "--param", "Filter Cutoff=norm:2"},
         "bad value 'norm:2' for parameter 'Filter Cutoff'"},
        {{"song.mid", "-o", "x.wav", "--param", "Filter Cutoff=half"}, "cannot read 'half'"},
        {{"song.mid", "-o", "x.wav", "--automate", "Cutoff=1:0.5,0:0.2"}, "must not go backwards"},
        {{"song.mid", "-o", "x.wav", "--automate", "Cutoff"}, "expected NAME_OR_INDEX=T0:V0"},
        {{"song.mid", "-o", "x.wav", "--quiet=yes"}, "takes no value"},
    };
    for (const Case& c : cases) {
        // EXPECT_THROW alone would check the type but not the message. An exception other than
        // HostError is not caught here and fails the whole test, skipping the remaining rows.
        try {
            CommandLine::parse(c.arguments);
            // Records the failure without leaving the test, so later rows still run; the arguments
            // are printed because the loop gives no other hint of which row failed.
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(c.arguments);
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace quor
