// Every input of the committed corpus (seeds and the inputs of faults the
// fuzzer found) replayed as a host session in the ordinary builds, so that
// the normal, ASan and TSan runs check them too without clang.

#include "tests/fuzz/HostSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quor::fuzz {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryCommittedInputRunsCleanly) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUOR_FUZZ_CORPUS_DIR)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = readBytes(entry.path());
        const SessionReport report = runHostSession(bytes);
        EXPECT_TRUE(report.ok()) << entry.path().filename() << ": " << report.fault;
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(FuzzCorpus, EmptyAndTinyInputsAreWholeSessions) {
    EXPECT_TRUE(runHostSession({}).ok());
    for (int op = 0; op < 16; ++op) {
        const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(op)};
        const SessionReport report = runHostSession(bytes);
        EXPECT_TRUE(report.ok()) << "operation byte " << op << ": " << report.fault;
    }
}

} // namespace
} // namespace quor::fuzz
