#include "resources/BitmapResources.h"
#include "resources/ResourceIds.h"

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

// 101 to 113 at 1×, then the same thirteen at 1.5× and at 2×, each under the
// id bitmapIdAt gives it and from the same name in that size's folder.
TEST(BitmapResources, ScriptBindsEachIdOnceAtEverySizeFromTheSameNames) {
    const auto entries = resourceScript();
    std::vector<int> ids;
    for (const auto& entry : entries) {
        ids.push_back(entry.first);
    }
    std::vector<int> expected;
    for (const gui::UiScale scale : gui::kUiScales) {
        for (int id = kFirstBitmapId; id <= kLastBitmapId; ++id) {
            expected.push_back(bitmapIdAt(id, scale));
        }
    }
    ASSERT_EQ(ids, expected);

    const std::size_t count = kLastBitmapId - kFirstBitmapId + 1;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(entries[i].second);
        EXPECT_EQ(entries[count + i].second, "x1.5/" + entries[i].second);
        EXPECT_EQ(entries[2 * count + i].second, "x2/" + entries[i].second);
    }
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
    for (int id :
         {INT_MIN, -101, -1, 0, 1, 28, 100, 114, 200, 1100, 1114, 2100, 2114, 3101, INT_MAX}) {
        SCOPED_TRACE(id);
        const Blob blob = bitmapResource(id);
        EXPECT_EQ(blob.data, nullptr);
        EXPECT_EQ(blob.size, 0u);
    }
}

} // namespace
} // namespace quor::resources
