/*
 * Checks that saved state comes back byte for byte, that a failed save leaves nothing behind, and
 * that an oversized file is refused. The file tests work in a folder named after the process id,
 * removed before and after each one. The default path test touches only environment variables and
 * compares paths without creating them.
 */
#include "standalone/StateFile.h"

#include "host/HostError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace quor {
namespace {

class StateFileTest : public ::testing::Test {
protected:
    // Only clears the folder and does not create it, so a test needing it beforehand must make it.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("quor-state-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Counts direct entries only, without descending; the path must exist or the iterator throws.
    std::size_t entriesIn(const std::filesystem::path& path) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder;
    // The zero and 255 bytes would expose code that treats the state as text.
    const std::vector<std::uint8_t> blob{'Q', 'u', 'o', 'r', 0, 1, 2, 255};
};

TEST_F(StateFileTest, SavesIntoANewFolderAndReadsBackTheSameBytes) {
    const StateFile file(folder / "deep" / "state");
    // A missing file is an empty result, not an exception.
    EXPECT_FALSE(file.load());
    file.save(blob);
    EXPECT_EQ(file.load(), blob);
    EXPECT_EQ(entriesIn(folder / "deep"), 1u);
}

TEST_F(StateFileTest, ASaveThatCannotLandLeavesTheTargetAndNoTemporaryFile) {
    // A folder where the file should be: the rename fails.
    const auto target = folder / "state";
    // The inner folder keeps the target from being empty, so a rename cannot replace it.
    std::filesystem::create_directories(target / "inside");
    EXPECT_THROW(StateFile(target).save(blob), HostError);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST_F(StateFileTest, ReplacesAnOlderStateWhole) {
    const StateFile file(folder / "state");
    // 5000 bytes, then 8: any tail left from the longer state would break the comparison.
    file.save(std::vector<std::uint8_t>(5000, 7));
    file.save(blob);
    EXPECT_EQ(file.load(), blob);
}

TEST_F(StateFileTest, AFileTooLargeForAnyStateIsAnError) {
    std::filesystem::create_directories(folder);
    // 1 << 20 is 1048576 bytes. The temporary stream closes at the end of the statement, so the
    // data is written before load runs.
    std::ofstream(folder / "state") << std::string(1 << 20, 'x');
    EXPECT_THROW(StateFile(folder / "state").load(), HostError);
}

TEST(StateFileDefaultTest, FollowsXdgConfigHomeThenHomeOnePerClientName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = config ? config : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("HOME", "/home/player", 1);
    // The name "quor" gets the plain file; another name is added as a suffix.
    EXPECT_EQ(StateFile::defaultPath("quor"), std::filesystem::path("/cfg/quor/state"));
    EXPECT_EQ(StateFile::defaultPath("bass"), std::filesystem::path("/cfg/quor/state-bass"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    EXPECT_EQ(StateFile::defaultPath("quor"),
              std::filesystem::path("/home/player/.config/quor/state"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StateFile::defaultPath("quor"),
              std::filesystem::path("/home/player/.config/quor/state"));
    if (config != nullptr) {
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
}

} // namespace
} // namespace quor
