/*
 * Checks how patch text becomes a list of settings, and what a musician reads when it cannot. Text
 * goes straight into PatchFile::parse with an invented file name, and each setting comes back with
 * its parameter name, number and origin; PatchFile::load does the same for a file on disk. Faults
 * arrive as HostError, and two of the tests compare its message too, since that is what the user
 * sees. Nothing is shared between tests, and those that need a file make a temporary folder of
 * their own.
 */
#include "host/PatchFile.h"
#include "host/HostError.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quor {
namespace {

TEST(PatchFileTest, ReadsNamesValuesAndComments) {
    const auto settings = PatchFile::parse("# a patch\n"
                                           "\n"
                                           "Filter Cutoff = 0.25   # dark\r\n"
                                           "  osc 1 waveform=1\n"
                                           "22 = 0.4285714\n"
                                           "\t# indented comment\n"
                                           "Delay Mix = 0.5",
                                           "test.patch");
    ASSERT_EQ(settings.size(), 4u);
    EXPECT_EQ(settings[0].parameter, "Filter Cutoff");
    EXPECT_EQ(settings[0].number, 0.25);
    EXPECT_EQ(settings[0].origin, "test.patch line 3");
    EXPECT_EQ(settings[1].parameter, "osc 1 waveform");
    EXPECT_EQ(settings[1].number, 1.0);
    // A name made of digits stays text here; parsing does not turn it into an index.
    EXPECT_EQ(settings[2].parameter, "22");
    EXPECT_EQ(settings[2].number, 0.4285714);
    EXPECT_EQ(settings[3].parameter, "Delay Mix");
    EXPECT_EQ(settings[3].origin, "test.patch line 7");
}

TEST(PatchFileTest, SkipsAUtf8ByteOrderMark) {
    const auto settings = PatchFile::parse("\xEF\xBB\xBFMain Amp = 0.5\n", "test.patch");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].parameter, "Main Amp");
    EXPECT_EQ(settings[0].origin, "test.patch line 1");
}

TEST(PatchFileTest, NamesTheLineOfABadSetting) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment, looked up inside the whole text, so the wording around it may
    // change.
    const Case cases[] = {
        {"Filter Cutoff 0.5\n", "test.patch line 1: expected 'name = value'"},
        {"# ok\nFilter Cutoff = \n", "line 2"},
        {"\n\nFilter Cutoff = loud\n",
         "cannot read 'loud' as a value of 'Filter Cutoff' (test.patch line 3)"},
        {"Filter Cutoff = norm:1.5\n", "expected a number from 0 to 1"},
        {"Filter Cutoff = NORM:-0.1\n", "expected a number from 0 to 1"},
        {"Filter Cutoff = nan\n", "cannot read 'nan'"},
        {" = 0.5\n", "no parameter name"},
        {"Filter Cutoff = 0.5 0.6\n", "cannot read '0.5 0.6'"},
        {"Osc 1 Waveform = 7\n", "such as 'Sine'), or as norm:0 to norm:1"},
    };
    for (const Case& c : cases) {
        try {
            PatchFile::parse(c.text, "test.patch");
            // Without this, a text that parses would pass unnoticed, as no exception means no
            // check.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(PatchFileTest, LoadsAFileAndReportsAMissingOne) {
    const testing::TemporaryFolder folder;
    const auto path = folder / "test.patch";
    std::ofstream(path) << "Main Amp = 0.75\n";
    const auto settings = PatchFile::load(path);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].number, 0.75);
    std::filesystem::remove(path);
    EXPECT_THROW(PatchFile::load(path), HostError);
}

TEST(PatchFileTest, AnUnreadableFileGivesTheSystemsReason) {
    const testing::TemporaryFolder folder;
    // The folder exists, so its case shows that a failure other than absence gets a reason of its
    // own.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {folder / "missing.patch", "No such file or directory"},
        {folder.path(), "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            PatchFile::load(path);
            ADD_FAILURE() << "read " << path;
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message, "cannot read patch file '" + path.string() + "': " + reason);
        }
    }
}

} // namespace
} // namespace quor
