/*
 * Writes hidden temporary files beside a target in a real folder, then checks the two ways they
 * end: renamed over the target, or removed. Counting the folder's entries shows whether anything
 * stayed behind after a normal scope exit, a failed placement or a fatal signal.
 */
#include "host/TemporaryFile.h"
#include "host/HostError.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quor {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(TemporaryFileTest, IsHiddenBesideItsTargetAndReplacesItWhenPlaced) {
    const testing::TemporaryFolder folder;
    const fs::path target = folder / "out.wav";
    std::ofstream(target) << "old";
    TemporaryFile temporary(target);
    EXPECT_EQ(temporary.path().parent_path(), folder.path());
    EXPECT_EQ(temporary.path().filename().string().rfind(".out.wav.part-", 0), 0u);
    // The second object dies at the end of this statement, so the count of one entry at the end
    // covers it too.
    EXPECT_NE(TemporaryFile(target).path(), temporary.path()) << "two temporary files share a name";
    std::ofstream(temporary.path()) << "new";
    EXPECT_EQ(contents(target), "old") << "the target changed before the temporary file was placed";
    temporary.moveIntoPlace();
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(entries(folder.path()), 1u);
}

TEST(TemporaryFileTest, LeavesNothingWhenNotPlacedOrWhenPlacingFails) {
    const testing::TemporaryFolder folder;
    {
        const TemporaryFile abandoned(folder / "out.wav");
        std::ofstream(abandoned.path()) << "half";
    }
    // Counted only after the scope above has closed, because the destructor is what removes the
    // written file.
    EXPECT_EQ(entries(folder.path()), 0u);

    // A folder with something in it cannot be renamed over.
    fs::create_directories(folder / "taken" / "inside");
    TemporaryFile blocked(folder / "taken");
    std::ofstream(blocked.path()) << "whole";
    EXPECT_THROW(blocked.moveIntoPlace(), HostError);
    EXPECT_FALSE(fs::exists(blocked.path()));
}

TEST(TemporaryFileTest, ASignalRemovesIt) {
    const testing::TemporaryFolder folder;
    // The block runs in a child process that the signal kills, so no destructor runs there; the
    // parent then counts what is left. KilledBySignal also demands that the child still dies of
    // SIGTERM instead of exiting normally.
    EXPECT_EXIT(
        {
            const TemporaryFile temporary(folder / "out.wav");
            std::ofstream(temporary.path()) << "half";
            std::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entries(folder.path()), 0u);
}

} // namespace
} // namespace quor
