// The player as a user meets it: the state kept between runs, and each fault
// ending in one line and its exit code, never a hang.

#include "PlayerFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

namespace quor::test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The one newline must also be the last character: "a\n" passes, while "a", "a\nb" and "a\nb\n" do
// not.
bool isOneLine(const std::string& text) {
    return !text.empty() && std::count(text.begin(), text.end(), '\n') == 1 && text.back() == '\n';
}

class PlayerAppTest : public PlayerFixture {
protected:
    // Runs the player until it plays, then stops it with `signal`.
    int runAndStop(const std::vector<std::string>& arguments, int signal = SIGTERM) {
        startPlayer(arguments);
        player->signal(signal);
        const int code = player->exitCode();
        // The player object outlives this call, so a test can still read its messages. The code is
        // returned as well, because a failed EXPECT here does not stop the calling test, while its
        // own ASSERT does.
        EXPECT_EQ(code, 0) << player->errors();
        return code;
    }
};

TEST_F(PlayerAppTest, SavesTheSoundOnQuittingAndRestoresItOnStart) {
    const auto patched = (folder / "patched").string();
    const auto fresh = (folder / "fresh").string();
    ASSERT_EQ(runAndStop({"--state", patched, "--patch", QUOR_DEMO_PATCH}), 0);
    const std::string patchedState = contents(patched);
    // Rules out a missing file, which would read as empty and could make the comparisons below
    // meaningless.
    ASSERT_FALSE(patchedState.empty());
    ASSERT_EQ(runAndStop({"--state", fresh}, SIGINT), 0);
    // If a run without the patch saved the same bytes, the last comparison could not tell a
    // restored sound from the default one.
    ASSERT_NE(contents(fresh), patchedState) << "the patch changed nothing";

    // Restored, played and saved again without the patch: still its sound.
    ASSERT_EQ(runAndStop({"--state", patched}), 0);
    // Compares whole files, so it relies on equal sounds being saved as equal bytes.
    EXPECT_EQ(contents(patched), patchedState);
}

TEST_F(PlayerAppTest, KeepsTheStateUnderTheConfigurationFolderAndLeavesNoTemporaryFile) {
    ASSERT_EQ(runAndStop({}, SIGINT), 0);
    const auto folderOfState = folder / "quor";
    EXPECT_TRUE(std::filesystem::is_regular_file(folderOfState / "state"));
    // Counts whatever is left in the folder. The state itself is one entry, so a leftover
    // temporary file would make it two.
    const auto entries = std::distance(std::filesystem::directory_iterator(folderOfState),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(PlayerAppTest, AStateThatIsNotQuorsIsReportedAndReplaced) {
    const auto state = folder / "state";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player starts.
    std::ofstream(state) << "not a state";
    // An unreadable state is no fatal fault: the run must still play and end with 0.
    ASSERT_EQ(runAndStop({"--state", state.string()}), 0);
    EXPECT_NE(player->errors().find("not a Quor state"), std::string::npos) << player->errors();
    EXPECT_NE(contents(state), "not a state");
}

// One way for a start to fail. `what` becomes part of the test's name, so it must be unique and
// made of letters and digits; `message` is just a piece of the expected line.
struct StartFault {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

// GoogleTest finds this by its name and the argument's namespace, and prints the case's label in
// place of the raw struct.
void PrintTo(const StartFault& fault, std::ostream* out) {
    *out << fault.what;
}

class PlayerStartFaultTest : public PlayerFixture,
                             public ::testing::WithParamInterface<StartFault> {};

TEST_P(PlayerStartFaultTest, EndsInOneLineAndItsExitCode) {
    const StartFault& fault = GetParam();
    std::vector<std::string> arguments{"--no-gui", "--state", (folder / "state").string()};
    arguments.insert(arguments.end(), fault.arguments.begin(), fault.arguments.end());
    // Launched directly and not through startPlayer, since these runs are expected to end before
    // they play.
    QuorProcess quor(server->name(), arguments, folder);
    EXPECT_EQ(quor.exitCode(), fault.exitCode);
    EXPECT_TRUE(isOneLine(quor.errors())) << quor.errors();
    EXPECT_NE(quor.errors().find(fault.message), std::string::npos) << quor.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlayerStartFaultTest,
    ::testing::Values(
        StartFault{"NoServer", {"--server", JackTestServer::unusedName()}, 3, "no JACK server"},
        StartFault{"NoMidiPort", {"--midi-from", "nobody:midi_out"}, 5, "'nobody:midi_out'"},
        StartFault{"NoAudioPort",
                   {"--audio-to", "system:playback_1", "system:playback_9"},
                   5,
                   "'system:playback_9'"},
        StartFault{"BadTempo", {"--tempo", "0"}, 2, "--tempo"},
        StartFault{"UnknownOption", {"--loud"}, 2, "'--loud'"},
        StartFault{"MissingPatch", {"--patch", "/nonexistent/bass.patch"}, 1, "bass.patch"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlayerAppTest, RefusesASecondPlayerUnderTheSameName) {
    startPlayer({"--state", (folder / "first").string()});
    const auto other = folder / "second";
    std::filesystem::create_directories(other);
    // Its own folder and state file leave the client name as the thing the two players clash over.
    QuorProcess second(server->name(), {"--no-gui", "--state", (other / "state").string()}, other);
    EXPECT_EQ(second.exitCode(), 6);
    EXPECT_TRUE(isOneLine(second.errors())) << second.errors();
    EXPECT_NE(second.errors().find("already running"), std::string::npos) << second.errors();
}

TEST_F(PlayerAppTest, SaysSoAndEndsWhenTheServerIsKilledMidPlay) {
    const auto state = folder / "state";
    startPlayer({"--state", state.string()});
    {
        JackRig rig(server->name(), "quor");
        ASSERT_TRUE(rig.connected());
        // Sixteen periods of 256 frames, complete, show that the player was running in the graph
        // before the kill. The inner scope then closes the rig's clients while the server is still
        // alive.
        ASSERT_TRUE(rig.take({{0, {0x90, 60, 100}}}, 4096));
    }
    server->kill();
    EXPECT_EQ(player->exitCode(), 4);
    EXPECT_TRUE(isOneLine(player->errors())) << player->errors();
    EXPECT_NE(player->errors().find("JACK server stopped"), std::string::npos);
    // Losing the server must not lose the sound: the state is written on this way out too.
    EXPECT_TRUE(std::filesystem::is_regular_file(state));
}

TEST_F(PlayerAppTest, WithWaitGoesOnPlayingOnTheNextServer) {
    startPlayer({"--wait", "--state", (folder / "state").string()});
    server->kill();
    // Waiting for this message makes sure the player has noticed the loss before a server of the
    // same name appears.
    ASSERT_TRUE(player->says("waiting for a new one")) << player->errors();
    // The new server is built from the old object, which must still exist to hand over its name
    // and lock. The assignment then destroys the old one, which has no process or slot left to
    // release.
    server = std::make_unique<JackTestServer>(*server);
    ASSERT_TRUE(server->ready());
    ASSERT_TRUE(JackRig::waitForPlayer(server->name(), "quor")) << player->errors();
    ASSERT_TRUE(player->says("playing as 'quor'")) << player->output();
    player->signal(SIGTERM);
    EXPECT_EQ(player->exitCode(), 0);
}

} // namespace
} // namespace quor::test
