// The committed corpora of the format and state fuzzers replayed in the
// ordinary builds, so that the normal, ASan and TSan runs check them too.

#include "tests/fuzz/FormatSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace quor::fuzz {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

int replay(const std::filesystem::path& folder,
           const std::function<SessionReport(std::span<const std::uint8_t>)>& session) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            const SessionReport report = session(readBytes(entry.path()));
            EXPECT_TRUE(report.ok()) << entry.path().filename() << ": " << report.fault;
            ++replayed;
        }
    }
    return replayed;
}

TEST(FormatFuzzCorpus, EveryCommittedInputRunsCleanlyInEveryFormat) {
    EXPECT_GE(replay(QUOR_FUZZ_FORMAT_CORPUS_DIR, runFormatSession), 4);
}

TEST(StateFuzzCorpus, EveryCommittedStateIsTakenOrRefusedCleanly) {
    EXPECT_GE(replay(QUOR_FUZZ_STATE_CORPUS_DIR, runStateSession), 3);
    EXPECT_TRUE(runStateSession({}).ok());
}

} // namespace
} // namespace quor::fuzz
