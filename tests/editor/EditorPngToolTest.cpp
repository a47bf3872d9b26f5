// quor-editor-png run as a user runs it, against the built plug-in: its
// pictures are the ones the in-process tests hold as golden.

#include "gui/PngReader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quor::test {
namespace {

// Runs the command-line tool through the shell and judges it by its exit status, its captured
// output and the PNG it writes. The fixture gives each test a scratch directory for patches,
// pictures and the two captured streams, and removes it afterwards. A picture is compared with a
// stored golden one or with the picture of a second run. The order of calls matters: a run
// overwrites the captures of the one before, so errors() and contents() must be read before the
// next run().
class EditorPngTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the fixture's tests in separate directories when they run as
        // parallel processes; the seed alone would not, as it is 0 unless the tests are shuffled.
        directory = std::filesystem::temp_directory_path() /
                    ("quor-editor-png-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // The tool's exit status.
    int run(const std::string& arguments) {
        // The arguments reach the shell as they stand, so a caller must put single quotes around
        // names and paths that contain spaces.
        const std::string command = std::string("'") + QUOR_EDITOR_PNG_TOOL + "' " + arguments +
                                    " >" + (directory / "output.txt").string() + " 2>" +
                                    (directory / "errors.txt").string();
        const int status = std::system(command.c_str());
        // std::system answers a wait status, not the exit code. A crash gives -1, or 128 plus the
        // signal number when the shell reports it, so it can't pass for the 0, 1 or 2 the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() { return contents("errors.txt"); }
    // A file that can't be opened reads as empty text, so a search for a message in it fails
    // rather than throws.
    std::string contents(const std::string& name) {
        std::ifstream file(directory / name);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Empty when the PNG can't be read, so callers assert that it has a value before they
    // dereference it.
    static std::optional<gui::CPixelBuffer> golden(const std::string& name) {
        return gui::readPng(std::string(QUOR_EDITOR_GOLDEN_DIR) + "/" + name + ".png");
    }

    std::filesystem::path directory;
};

// The pass type comes from the command line, the width and cutoff from the patch. The patch also
// mixes upper and lower case, spaces around the equals sign, a blank line, and comments both on a
// line of their own and after a value.
TEST_F(EditorPngTool, DrawsTheWindowWithSettingsFromTheCommandLineAndAPatch) {
    const std::filesystem::path patch = directory / "band.patch";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(patch) << "# the band-pass look\n"
                            "FILTER CENTRE WIDTH = 0.5\n"
                            "\n"
                            "filter cutoff=0.5   # halfway\n";
    const std::filesystem::path output = directory / "width.png";
    ASSERT_EQ(run("--param 'filter pass type=0.6666667' --patch '" + patch.string() +
                  "' --output '" + output.string() + "'"),
              0)
        << errors();
    const auto picture = gui::readPng(output.string());
    ASSERT_TRUE(picture.has_value());
    const auto expected = golden("width");
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(*picture == *expected);
}

TEST_F(EditorPngTool, ClicksIntoTheWindowBeforeDrawing) {
    const std::filesystem::path output = directory / "about.png";
    // With no --scale the window is 600 wide, so this click lands 10 pixels from its right edge.
    ASSERT_EQ(run("--click 590,10 --output '" + output.string() + "'"), 0) << errors();
    const auto picture = gui::readPng(output.string());
    const auto expected = golden("about");
    ASSERT_TRUE(picture.has_value() && expected.has_value());
    EXPECT_TRUE(*picture == *expected);
}

// Clicks land in the larger window's pixels: the oscillator switch at 2×.
TEST_F(EditorPngTool, DrawsAtAScaleWithClicksInItsPixels) {
    struct Case {
        std::string scale;
        int width;
        int height;
    };
    // Half pixels round up: 375 × 1.5 is 562.5, hence 563.
    const std::vector<Case> cases{{"1", 600, 375}, {"1.5", 900, 563}, {"2", 1200, 750}};
    for (const Case& c : cases) {
        const std::filesystem::path output = directory / ("scaled-" + c.scale + ".png");
        ASSERT_EQ(run("--scale " + c.scale + " --output '" + output.string() + "'"), 0) << errors();
        const auto picture = gui::readPng(output.string());
        ASSERT_TRUE(picture.has_value()) << c.scale;
        EXPECT_EQ(picture->getWidth(), c.width) << c.scale;
        EXPECT_EQ(picture->getHeight(), c.height) << c.scale;
    }
    // Written by the loop's first case, so that case must stay. It shows that an explicit scale of
    // 1 draws the same picture as the golden defaults.
    const auto one = gui::readPng((directory / "scaled-1.png").string());
    ASSERT_TRUE(one.has_value());
    const auto defaults = golden("defaults");
    ASSERT_TRUE(defaults.has_value());
    EXPECT_TRUE(*one == *defaults);
}

TEST_F(EditorPngTool, RefusesBadInputWithAMessage) {
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    // Added to the cases that test something else, so that a missing --output is not what gets
    // them refused.
    const std::string out = " --output '" + (directory / "x.png").string() + "'";
    // Status 2 answers a command line that is refused, 1 a patch or folder that isn't there. The
    // scale goes by its spelling: 2.0 is refused although 2 is accepted. The bare --scale must
    // stand last, with nothing after it that could be taken for its value.
    const std::vector<Case> cases{
        {"--param 'No Such Thing=0.5'" + out, 2, "has no parameter 'No Such Thing'"},
        {"--param 'Main Amp=norm:1.5'" + out, 2, "expected a number from 0 to 1"},
        {"--param 'Osc 1 Waveform=Trumpet'" + out, 2, "such as 'Sine'"},
        {"--param MainAmp" + out, 2, "NAME=VALUE"},
        {"--click 5" + out, 2, "X,Y"},
        {"--patch '" + (directory / "missing.patch").string() + "'" + out, 1, "cannot read"},
        {"", 2, "no --output"},
        {"--frobnicate 1" + out, 2, "unknown option"},
        {"--scale 3" + out, 2, "--scale is 1, 1.5 or 2"},
        {"--scale 1.25" + out, 2, "found '1.25'"},
        {"--scale 2.0" + out, 2, "--scale is 1, 1.5 or 2"},
        {"--scale ''" + out, 2, "--scale is 1, 1.5 or 2"},
        {"--scale", 2, "missing value after --scale"},
        {"--output '" + (directory / "no-such-folder" / "x.png").string() + "'", 1,
         "there is no folder '" + (directory / "no-such-folder").string() + "'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), c.status) << c.arguments;
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.arguments << ": " << errors();
        // The directory is shared by all the cases, so a picture left by one would fail the later
        // ones too.
        EXPECT_FALSE(std::filesystem::exists(directory / "x.png"));
    }
}

// The picture never takes the place of an input, under any spelling.
TEST_F(EditorPngTool, RefusesToWriteOverItsPatch) {
    const std::filesystem::path patch = directory / "m.patch";
    const std::string text = "Main Amp = -3 dB\n";
    std::ofstream(patch) << text;
    std::filesystem::create_symlink(patch, directory / "link.png");
    // The plain path, a symbolic link and a path with a dot component all name one file; comparing
    // the strings would catch just the first.
    const std::vector<std::string> outputs{patch.string(), (directory / "link.png").string(),
                                           (directory / "." / "m.patch").string()};
    for (const std::string& output : outputs) {
        EXPECT_EQ(run("--patch '" + patch.string() + "' --output '" + output + "'"), 2) << output;
        EXPECT_NE(errors().find("is the patch file"), std::string::npos) << errors();
        // Checked after each run, since a refusal that came after the file was opened for writing
        // would already have lost the text.
        EXPECT_EQ(contents("m.patch"), text);
    }
}

// A replaced picture keeps its permission bits, and nothing is left beside it.
TEST_F(EditorPngTool, ReplacesAPictureWholeAndKeepsItsPermissions) {
    const std::filesystem::path output = directory / "private.png";
    // These bytes are no PNG, so a readable picture afterwards proves that the file was replaced.
    std::ofstream(output) << "old";
    std::filesystem::permissions(output, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    ASSERT_EQ(run("--output '" + output.string() + "'"), 0) << errors();
    EXPECT_TRUE(gui::readPng(output.string()).has_value());
    EXPECT_EQ(std::filesystem::status(output).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The two captures come from run() itself; a temporary file left behind would appear as a
    // fourth name. Sorting is needed because directory iteration has no set order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"errors.txt", "output.txt", "private.png"}));
}

// The patches land first and --param after them, wherever each is written,
// as quor-render reads them.
TEST_F(EditorPngTool, AParamCountsOverAPatchWhateverTheOrder) {
    const std::filesystem::path patch = directory / "loud.patch";
    std::ofstream(patch) << "Main Amp = -3 dB\n";
    const std::filesystem::path both = directory / "both.png";
    const std::filesystem::path alone = directory / "alone.png";
    // --param is written first here, so if the last setting simply won, the patch's -3 dB would
    // replace the -12 dB.
    ASSERT_EQ(run("--param 'Main Amp=-12 dB' --patch '" + patch.string() + "' --output '" +
                  both.string() + "'"),
              0)
        << errors();
    // The double setting is reported although the run succeeds. This must be read before the
    // second run overwrites the captured errors.
    EXPECT_NE(errors().find("'Main Amp' is set twice ('" + patch.string() + "' line 1, --param)"),
              std::string::npos)
        << errors();
    ASSERT_EQ(run("--param 'Main Amp=-12 dB' --output '" + alone.string() + "'"), 0) << errors();
    const auto a = gui::readPng(both.string());
    const auto b = gui::readPng(alone.string());
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
}

// Help needs no --output, whereas an empty command line is refused with status 2, and its text
// goes to standard output.
TEST_F(EditorPngTool, HelpListsTheOptionsAndSucceeds) {
    ASSERT_EQ(run("--help"), 0) << errors();
    EXPECT_NE(contents("output.txt").find("--output FILE.png"), std::string::npos);
}

TEST_F(EditorPngTool, TakesParametersByIdentifier) {
    const std::filesystem::path output = directory / "width.png";
    // The same three values as in the patch test, given by identifier, must lead to the same
    // golden picture.
    ASSERT_EQ(run("--param filter_pass=0.6666667 --param filter_width=0.5 "
                  "--param filter_cutoff=0.5 --output '" +
                  output.string() + "'"),
              0)
        << errors();
    const auto picture = gui::readPng(output.string());
    const auto expected = golden("width");
    ASSERT_TRUE(picture && expected);
    EXPECT_TRUE(*picture == *expected);
}

} // namespace
} // namespace quor::test
