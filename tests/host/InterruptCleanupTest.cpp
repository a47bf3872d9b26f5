/*
 * Checks what becomes of a half-written file when SIGINT, SIGTERM or SIGHUP arrives while an
 * InterruptCleanup exists, and after it is gone. SetUp writes the file in the parent, the child
 * creates the guard and raises the signal on itself, and the parent judges how the child ended.
 * The last test raises nothing and needs no child.
 */
#include "host/InterruptCleanup.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace quor {
namespace {

namespace fs = std::filesystem;

// Each case runs in a forked child (a death test), which the signal ends;
// the parent then looks at the file.
class InterruptCleanupTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { std::ofstream(file) << "partial audio"; }

    // Must stay above `file`, whose initialiser uses it: members are initialised in order of
    // declaration.
    testing::TemporaryFolder folder;
    fs::path file = folder / ".out.wav.part";
};

TEST_P(InterruptCleanupTest, TheSignalRemovesTheFileAndStillEndsTheProgram) {
    const int signal = GetParam();
    // `_exit(0)` is reached only if the signal did not end the child, and then KilledBySignal
    // fails.
    EXPECT_EXIT(
        {
            const InterruptCleanup cleanup(file);
            std::raise(signal);
            _exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(fs::exists(file));
}

// The clean-up is not silent: the program says what stopped it.
TEST_P(InterruptCleanupTest, SaysWhichSignalStoppedTheProgram) {
    const int signal = GetParam();
    const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    // The last argument is a regular expression matched against the child's stderr.
    EXPECT_EXIT(
        {
            InterruptCleanup::announceAs("quor-render");
            const InterruptCleanup cleanup(file);
            std::raise(signal);
            _exit(0);
        },
        ::testing::KilledBySignal(signal),
        std::string("quor-render: stopped by ") + name +
            ".*; the unfinished file is removed, an old one is left as it was");
}

TEST_P(InterruptCleanupTest, OnceGoneItLeavesTheFileAndTheSignalAlone) {
    const int signal = GetParam();
    // The inner braces destroy the guard before the signal is raised.
    EXPECT_EXIT(
        {
            { const InterruptCleanup cleanup(file); }
            std::raise(signal);
            _exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_TRUE(fs::exists(file));
}

TEST_P(InterruptCleanupTest, AnIgnoredSignalStaysIgnored) {
    const int signal = GetParam();
    // Here the child survives `raise` and reports through its exit code: 3 if the file is still
    // there, 4 if it is gone.
    EXPECT_EXIT(
        {
            std::signal(signal, SIG_IGN);
            const InterruptCleanup cleanup(file);
            std::raise(signal);
            _exit(fs::exists(file) ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptCleanupTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "Int"
                                                : info.param == SIGTERM ? "Term"
                                                                        : "Hup");
                         });

// Both guards are alive at once, and the earlier one keeps its role.
TEST(InterruptCleanupGuardTest, OneFileAtATime) {
    const InterruptCleanup first("/tmp/first");
    const InterruptCleanup second("/tmp/second");
    EXPECT_TRUE(first.guarding());
    EXPECT_FALSE(second.guarding());
}

} // namespace
} // namespace quor
