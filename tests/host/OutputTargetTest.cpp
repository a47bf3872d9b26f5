/*
 * Checks how an output path is classified before a render writes to it. A regular file, a link to
 * one or a name still free is replaced whole; a pipe is a stream; a device is neither; a folder is
 * refused. The fixture puts one of several kinds in a new folder, and the tests inspect those
 * paths and compare the answers, including whether two spellings lead to one file.
 */
#include "host/OutputTarget.h"
#include "host/HostError.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace quor {
namespace {

namespace fs = std::filesystem;

class OutputTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder / "old.wav") << "old";
        fs::create_symlink("old.wav", folder / "link.wav");
        // Creating a link does not check its destination, so this one points at a name that is
        // still free. Relative destinations are resolved from the folder of the link, not from the
        // working directory.
        fs::create_symlink("later.wav", folder / "dangling.wav");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its pipe.
        ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    }

    testing::TemporaryFolder folder;
};

TEST_F(OutputTargetTest, OnlyFilesAreReplacedWholeAndLinksAreFollowed) {
    struct Case {
        fs::path path;
        bool replacedWhole;
        bool stream;
        fs::path filePath;
    };
    const Case cases[] = {
        {folder / "new.wav", true, false, folder / "new.wav"},
        {folder / "old.wav", true, false, folder / "old.wav"},
        {folder / "link.wav", true, false, folder / "old.wav"},
        {folder / "dangling.wav", true, false, folder / "later.wav"},
        {"/dev/null", false, false, "/dev/null"},
        {folder / "pipe", false, true, folder / "pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const OutputTarget target = OutputTarget::inspect(c.path);
        EXPECT_EQ(target.path(), c.path);
        EXPECT_EQ(target.replacedWhole(), c.replacedWhole);
        EXPECT_EQ(target.isStream(), c.stream);
        // The comparison works on the text of the paths alone, so it also serves for later.wav,
        // which does not exist.
        EXPECT_EQ(target.filePath().lexically_normal(), c.filePath.lexically_normal());
        // Free room is reported for the targets that are replaced whole, and for the device and
        // the pipe there is no figure.
        EXPECT_EQ(target.room().has_value(), c.replacedWhole);
    }
}

TEST_F(OutputTargetTest, AFolderIsNoOutput) {
    // Besides the plain folder this tries a trailing slash, which appending an empty name gives,
    // and the empty path.
    for (const fs::path& path : {folder.path(), folder.path() / "", fs::path("")}) {
        EXPECT_THROW(OutputTarget::inspect(path), HostError) << path;
    }
}

TEST_F(OutputTargetTest, KnowsAFileByAnyOfItsNames) {
    // The folder must exist, or the system could not resolve the sub/.. spellings below.
    fs::create_directory(folder / "sub");
    fs::create_hard_link(folder / "old.wav", folder / "hard.wav");
    const OutputTarget target = OutputTarget::inspect(folder / "old.wav");
    // The hard link shares no path text with old.wav and is no link to follow: what the two have
    // in common is the file itself. The last name is relative to the working directory.
    for (const fs::path& other : {folder / "sub" / ".." / "old.wav", folder / "link.wav",
                                  folder / "hard.wav", fs::relative(folder / "old.wav")}) {
        EXPECT_TRUE(target.isSameFileAs(other)) << other;
    }
    EXPECT_FALSE(target.isSameFileAs(folder / "new.wav"));
    EXPECT_FALSE(target.isSameFileAs(folder / "pipe"));
    // Neither exists yet: still one file.
    EXPECT_TRUE(
        OutputTarget::inspect(folder / "new.wav").isSameFileAs(folder / "sub" / ".." / "new.wav"));
}

TEST_F(OutputTargetTest, RecognisesStandardOutput) {
    // What /dev/stdout leads to depends on how the tests were started. Redirected into a regular
    // file, it counts as that file and is replaced whole, so either answer passes.
    EXPECT_TRUE(OutputTarget::inspect("/dev/stdout").isStandardOutput() ||
                OutputTarget::inspect("/dev/stdout").replacedWhole())
        << "a test's standard output, when it is no file, is /dev/stdout";
    EXPECT_FALSE(OutputTarget::inspect(folder / "pipe").isStandardOutput());
    EXPECT_FALSE(OutputTarget::inspect(folder / "old.wav").isStandardOutput());
}

} // namespace
} // namespace quor
