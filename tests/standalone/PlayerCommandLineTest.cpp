/*
 * Checks the player's command line without starting a player: word lists go through the parser,
 * and the tests compare the resulting options or expect a UsageError. The manual is searched for
 * the options and for the rows of the exit code table.
 */
#include "standalone/PlayerCommandLine.h"

#include "host/UsageError.h"
#include "standalone/ExitCode.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(PlayerCommandLineTest, TakesEveryOption) {
    // --midi-from takes one port each time and adds to a list, while a single --audio-to takes
    // both of its ports. The preset keeps the capitals it was typed with.
    const PlayerOptions options = PlayerCommandLine::parse(
        {"--name",     "bass",      "--server",    "studio",  "--tempo",     "97.5",
         "--no-gui",   "--connect", "--midi-from", "a:one",   "--midi-from", "b:two",
         "--audio-to", "x:l",       "x:r",         "--patch", "p.patch",     "--state",
         "s",          "--wait",    "--preset",    "sub BASS"});
    EXPECT_EQ(options.clientName, "bass");
    EXPECT_EQ(options.serverName, "studio");
    EXPECT_EQ(options.tempo, 97.5);
    EXPECT_FALSE(options.gui);
    EXPECT_TRUE(options.connect);
    EXPECT_EQ(options.midiFrom, (std::vector<std::string>{"a:one", "b:two"}));
    EXPECT_EQ(options.audioTo, (std::vector<std::string>{"x:l", "x:r"}));
    EXPECT_EQ(options.patch, std::filesystem::path("p.patch"));
    EXPECT_EQ(options.state, std::filesystem::path("s"));
    EXPECT_TRUE(options.wait);
    EXPECT_EQ(options.preset, std::optional<std::string>("sub BASS"));
}

TEST(PlayerCommandLineTest, DefaultsPlayAsQuorWithTheEditorAt140Bpm) {
    const PlayerOptions options = PlayerCommandLine::parse({});
    EXPECT_EQ(options.clientName, "quor");
    EXPECT_EQ(options.tempo, 140.0);
    EXPECT_TRUE(options.gui);
    EXPECT_FALSE(options.state);
}

TEST(PlayerCommandLineTest, OneAudioPortEndsTheListBeforeTheNextOption) {
    // "--no-gui" could be mistaken for the second port, so the test checks both that the list
    // stops at one and that the option still takes effect.
    const PlayerOptions options = PlayerCommandLine::parse({"--audio-to", "x:mono", "--no-gui"});
    EXPECT_EQ(options.audioTo, (std::vector<std::string>{"x:mono"}));
    EXPECT_FALSE(options.gui);
}

TEST(PlayerCommandLineTest, RefusesWhatItCannotCarryOut) {
    // Covers values out of range, trailing characters, missing values and stray words. An option
    // is not accepted as another's value, as in "--name --no-gui", and the audio ports are counted
    // across repeats, so two and then one more are too many. A colon is refused in the name
    // because JACK uses it to part client from port.
    const std::vector<std::vector<std::string>> bad{
        {"--tempo", "0"},
        {"--tempo", "1001"},
        {"--tempo", "fast"},
        {"--tempo", "120x"},
        {"--tempo"},
        {"--name", "a:b"},
        {"--name", "--no-gui"},
        {"--patch"},
        {"--preset"},
        {"--preset", "No Such Sound"},
        {"--audio-to", "a:1", "a:2", "--audio-to", "a:3"},
        {"--loud"},
        {"extra"},
    };
    for (const auto& arguments : bad) {
        // Each row needs at least one word, as the message reads the first.
        EXPECT_THROW(PlayerCommandLine::parse(arguments), UsageError) << arguments.front();
    }
}

TEST(PlayerCommandLineTest, TheManualListsEveryOptionAndExitCode) {
    const std::string manual = PlayerCommandLine::manual();
    // This list is kept by hand, so a new option has to be added here to be checked; the exit
    // codes below come from the program's own table.
    for (const char* option :
         {"--name", "--server", "--tempo", "--no-gui", "--connect", "--midi-from", "--audio-to",
          "--preset", "--patch", "--state", "--wait", "--help", "--version"}) {
        EXPECT_NE(manual.find(option), std::string::npos) << option;
    }
    for (const ExitCodeInfo& row : kExitCodes) {
        // The manual must match this layout exactly: two spaces, the number, two spaces, the
        // meaning.
        const std::string line =
            "  " + std::to_string(toInt(row.code)) + "  " + std::string(row.meaning);
        EXPECT_NE(manual.find(line), std::string::npos) << line;
    }
}

} // namespace
} // namespace quor
