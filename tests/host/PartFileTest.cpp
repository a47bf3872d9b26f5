/*
 * Checks the life of a part file: it is written under a hidden name beside its target, then
 * renamed over it, so that the target holds either the old or the whole new contents. The tests
 * count the entries of a temporary folder to show that no part file stays behind after success,
 * after being dropped, after a failed rename or after a signal.
 */
#include "host/PartFile.h"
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

// A file that cannot be opened gives an empty string and no error.
std::string contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Counts hidden names too, so a forgotten part file shows up. The default-made iterator is the end
// of the listing.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(PartFileTest, IsHiddenBesideItsTargetAndReplacesItWhenPlaced) {
    const testing::TemporaryFolder folder;
    const fs::path target = folder / "out.wav";
    std::ofstream(target) << "old";
    PartFile part(target);
    EXPECT_EQ(part.path().parent_path(), folder.path());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(part.path().filename().string().rfind(".out.wav.part-", 0), 0u);
    // The temporary lives until the end of this statement, so both part files exist while their
    // names are compared. It is gone before the entries are counted below.
    EXPECT_NE(PartFile(target).path(), part.path()) << "two part files share a name";
    std::ofstream(part.path()) << "new";
    EXPECT_EQ(contents(target), "old") << "the target changed before the part was placed";
    part.moveIntoPlace();
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(entries(folder.path()), 1u);
}

TEST(PartFileTest, LeavesNothingWhenNotPlacedOrWhenPlacingFails) {
    const testing::TemporaryFolder folder;
    {
        const PartFile abandoned(folder / "out.wav");
        std::ofstream(abandoned.path()) << "half";
    }
    EXPECT_EQ(entries(folder.path()), 0u);

    // A folder with something in it cannot be renamed over.
    fs::create_directories(folder / "taken" / "inside");
    PartFile blocked(folder / "taken");
    std::ofstream(blocked.path()) << "whole";
    // The object is still in scope when the next check runs, so the failed move itself has to
    // remove the part; the destructor has not run yet.
    EXPECT_THROW(blocked.moveIntoPlace(), HostError);
    EXPECT_FALSE(fs::exists(blocked.path()));
}

TEST(PartFileTest, ASignalRemovesIt) {
    const testing::TemporaryFolder folder;
    // The block runs in a child process. SIGTERM ends it without unwinding the stack, so the
    // destructor of the part file cannot be what cleans up. The child must still die of the
    // signal, not exit normally. The empty pattern accepts whatever it prints.
    EXPECT_EXIT(
        {
            const PartFile part(folder / "out.wav");
            std::ofstream(part.path()) << "half";
            std::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entries(folder.path()), 0u);
}

} // namespace
} // namespace quor
