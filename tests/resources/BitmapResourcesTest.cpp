/*
 * Holds the bitmap lookup against the resource script and the bitmap files on disk. The script
 * gives pairs of id and file name; the tests check that the ids are complete, that each lookup
 * returns the bytes of its file, and that other ids return nothing. QUOR_RESOURCE_DIR has to be a
 * string literal, as it is joined to one.
 */
#include "resources/BitmapResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace quor::resources {
namespace {

// The (id, file) pairs of the resource script, read the way the Windows
// resource compiler would see them.
std::vector<std::pair<int, std::string>> resourceScript() {
    std::ifstream script(QUOR_RESOURCE_DIR "/Quor.rc");
    const std::regex line(R"re(^\s*(\d+)\s+BITMAP\s+"([^"]+)"\s*$)re");
    std::vector<std::pair<int, std::string>> entries;
    std::string text;
    while (std::getline(script, text)) {
        std::smatch match;
        // Lines of any other form are skipped. A script that cannot be opened gives an empty list,
        // which the tests reject.
        if (std::regex_match(text, match, line)) {
            entries.emplace_back(std::stoi(match[1]), match[2]);
        }
    }
    return entries;
}

std::vector<unsigned char> fileBytes(const std::string& name) {
    std::ifstream file(std::string(QUOR_RESOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(BitmapResources, ScriptBindsEachIdFrom101To113Once) {
    const auto entries = resourceScript();
    std::vector<int> ids;
    for (const auto& entry : entries) {
        ids.push_back(entry.first);
    }
    std::vector<int> expected;
    for (int id = kFirstBitmapId; id <= kLastBitmapId; ++id) {
        expected.push_back(id);
    }
    // Compares the order too, so a missing, repeated or misplaced id fails.
    EXPECT_EQ(ids, expected);
}

// Windows loads the files the script names; Linux gets the embedded copies.
// Both must be the same bytes.
TEST(BitmapResources, EveryIdResolvesToTheExactBytesOfItsFile) {
    const auto entries = resourceScript();
    ASSERT_FALSE(entries.empty());
    for (const auto& [id, name] : entries) {
        SCOPED_TRACE(name);
        const Blob blob = bitmapResource(id);
        ASSERT_NE(blob.data, nullptr);
        const std::vector<unsigned char> file = fileBytes(name);
        ASSERT_FALSE(file.empty());
        // The sizes must agree first, because std::equal reads as many bytes from the blob as the
        // file has.
        ASSERT_EQ(blob.size, file.size());
        EXPECT_TRUE(std::equal(file.begin(), file.end(), blob.data));
    }
}

TEST(BitmapResources, IdsOutsideTheListGiveAnEmptyBlob) {
    // 100 and 114 are the nearest ids on either side of the valid range.
    for (int id : {INT_MIN, -101, -1, 0, 1, 28, 100, 114, 200, 1101, INT_MAX}) {
        SCOPED_TRACE(id);
        const Blob blob = bitmapResource(id);
        EXPECT_EQ(blob.data, nullptr);
        EXPECT_EQ(blob.size, 0u);
    }
}

} // namespace
} // namespace quor::resources
