// quor-render run as a user runs it: what its main() adds to RenderApp (a
// closed pipe, streams), and the messages and exit codes a musician meets.

#include "tests/host/MidiBuilder.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quor {
namespace {

namespace fs = std::filesystem;
using testing::MidiBuilder;
using Track = MidiBuilder::Track;

constexpr const char* kProgram = QUOR_RENDER_PROGRAM;
const std::string kDemo = std::string(QUOR_EXAMPLES_DIR) + "/demo.mid";

class QuorRenderProgramTest : public ::testing::Test {
protected:
    // Runs `command` under bash with $R the program, $D the demo song and $F
    // this test's folder; keeps what it printed. Returns the exit status.
    int run(const std::string& command) {
        const std::string script = "R='" + std::string(kProgram) + "' D='" + kDemo + "' F='" +
                                   folder.path().string() + "'; " + command;
        const std::string line = "bash -c \"$(cat '" + write("script.sh", script) + "')\" >'" +
                                 (folder / "stdout.txt").string() + "' 2>'" +
                                 (folder / "stderr.txt").string() + "'";
        const int status = std::system(line.c_str());
        out = read("stdout.txt");
        err = read("stderr.txt");
        fs::remove(folder / "stdout.txt");
        fs::remove(folder / "stderr.txt");
        fs::remove(folder / "script.sh");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    std::string read(const std::string& name) {
        std::ifstream stream(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TemporaryFolder folder;
    std::string out;
    std::string err;
};

// A bad value is a usage error wherever it is written, and the same message.
TEST_F(QuorRenderProgramTest, ABadValueEndsAlikeFromAnyPlace) {
    write("bad.patch", "Osc 1 Waveform = Trumpet\n");
    write("unknown.patch", "Cutof = 800 Hz\n");
    struct Case {
        const char* arguments;
        const char* message;
    };
    const std::vector<Case> cases{
        {"--param 'Osc 1 Waveform=Trumpet'",
         "cannot read 'Trumpet' as a value of 'Osc 1 Waveform'"},
        {"--patch \"$F/bad.patch\"", "cannot read 'Trumpet' as a value of 'Osc 1 Waveform'"},
        {"--automate 'Osc 1 Waveform=0:Trumpet'",
         "cannot read 'Trumpet' as a value of 'Osc 1 Waveform'"},
        {"--param 'Cutof=800 Hz'", "the instrument has no parameter 'Cutof' (--param)"},
        {"--patch \"$F/unknown.patch\"", "the instrument has no parameter 'Cutof' ("},
        {"--automate 'Cutof=0:800 Hz'", "has no parameter 'Cutof' (--automate)"},
        {"--param 'Osc 1 Amp=norm:7'", "expected a number from 0 to 1, or norm:0 to norm:1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("\"$R\" \"$D\" -o \"$F/out.wav\" " + std::string(c.arguments)), 2)
            << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(files(), (std::vector<std::string>{"bad.patch", "unknown.patch"}));
    }
}

// Typed text reaches the terminal as visible characters, and not all of it.
TEST_F(QuorRenderProgramTest, MessagesShowTypedTextSafely) {
    write("nul.patch", std::string("Osc 1 Waveform = Sa\0w\n", 22));
    write("escape.patch", "Osc 1 Waveform = \x1b]0;owned\x07\x1b[31mred\n");
    write("huge.patch", "Osc 1 Waveform = " + std::string(5'000'000, 'x') + "\n");
    struct Case {
        const char* patch;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"nul.patch", "'Sa\\x00w' as a value of 'Osc 1 Waveform'"},
        {"escape.patch", "'\\x1b]0;owned\\x07\\x1b[31mred'"},
        {"huge.patch", "'xxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            run("\"$R\" \"$D\" -o \"$F/out.wav\" --patch \"$F/" + std::string(c.patch) + "\""), 2);
        EXPECT_NE(err.find(c.shown), std::string::npos) << err.substr(0, 400);
        EXPECT_EQ(err.find('\x1b'), std::string::npos);
        EXPECT_EQ(err.find('\0'), std::string::npos);
        EXPECT_LT(err.size(), 1000u);
        EXPECT_EQ(err.back(), '\n');
    }
}

// Every message goes to standard error, so logs and pipes get them at once;
// standard output stays free. --list-params says what a render would warn of.
TEST_F(QuorRenderProgramTest, MessagesGoToStandardErrorAndListingsWarnToo) {
    ASSERT_EQ(run("\"$R\" \"$D\" -o \"$F/out.wav\" --tail 0.5 --param 'Filter Cutoff=50 kHz'"), 0)
        << err;
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("quor-render: warning: '50 kHz' for 'Filter Cutoff' (--param) is beyond "
                       "its range: 22000 Hz is used\nquor-render: rendering "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("quor-render: rendered "), std::string::npos) << err;

    ASSERT_EQ(run("\"$R\" --list-params --param 'Osc 1 Pan=70:40'"), 0) << err;
    EXPECT_NE(out.find("Osc 1 Pan"), std::string::npos);
    EXPECT_EQ(err,
              "quor-render: warning: '70:40' for 'Osc 1 Pan' (--param) is no value the display "
              "shows: 64:36 is used\n");
}

// A reader that takes only the start of the audio ends the render with a
// reason and a failure, not a silent death by SIGPIPE.
TEST_F(QuorRenderProgramTest, APipeClosedEarlyIsReported) {
    EXPECT_EQ(run("\"$R\" \"$D\" -o /dev/stdout --format raw | head -c 100 >/dev/null; "
                  "exit ${PIPESTATUS[0]}"),
              1);
    EXPECT_NE(err.find("quor-render: cannot write '/dev/stdout': the program reading it closed "
                       "the pipe before the end of the audio"),
              std::string::npos)
        << err;
}

// A 77-hour note in a tiny file is refused before anything is written,
// unless the limit is raised.
TEST_F(QuorRenderProgramTest, ARenderLongerThanTheLimitIsRefused) {
    MidiBuilder::write(
        folder / "long.mid",
        MidiBuilder::file(
            0, 1,
            {Track{}.tempo(0, 1000000).noteOn(0, 0, 69, 100).noteOff(77 * 3600, 0, 69).end()}));
    EXPECT_EQ(run("\"$R\" \"$F/long.mid\" -o \"$F/out.wav\""), 2);
    EXPECT_NE(err.find("lasts 77:00:00 (h:mm:ss) to its last note-off"), std::string::npos) << err;
    EXPECT_NE(err.find("longer than 1:00:00: if that is meant, raise the limit with --max-length"),
              std::string::npos)
        << err;
    EXPECT_EQ(files(), (std::vector<std::string>{"long.mid"}));
    // Raised, the render goes ahead, to fail later for a reason of its own.
    EXPECT_EQ(run("\"$R\" \"$F/long.mid\" -o \"$F/none/out.wav\" --max-length 300000"), 1);
    EXPECT_NE(err.find("there is no folder"), std::string::npos) << err;
}

// A replaced file keeps its permission bits: a private render stays private.
TEST_F(QuorRenderProgramTest, AReplacedFileKeepsItsPermissions) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_all | fs::perms::group_read}) {
        write("out.wav", "old");
        fs::permissions(folder / "out.wav", mode);
        ASSERT_EQ(run("\"$R\" \"$D\" -o \"$F/out.wav\" --tail 0 --quiet"), 0) << err;
        EXPECT_EQ(fs::status(folder / "out.wav").permissions(), mode);
        EXPECT_GT(fs::file_size(folder / "out.wav"), 1000u);
        EXPECT_EQ(files(), (std::vector<std::string>{"out.wav"}));
    }
}

} // namespace
} // namespace quor
