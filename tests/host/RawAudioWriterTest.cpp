/*
 * Checks that raw samples go straight into an existing pipe, byte for byte, and that a missing
 * output folder is reported by name and not created.
 */
#include "host/RawAudioWriter.h"
#include "host/HostError.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>

namespace quor {
namespace {

namespace fs = std::filesystem;

TEST(RawAudioWriterTest, WritesStraightIntoAPipe) {
    const testing::TemporaryFolder folder;
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // Opening a named pipe blocks until its other end is open too, so the reader needs a thread of
    // its own.
    std::thread reader([&] {
        std::ifstream stream(pipe, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(stream), {});
    });
    {
        // The writer goes out of scope before the join, because the reader ends only once the
        // writing end is closed.
        RawAudioWriter writer(OutputTarget::inspect(pipe), 1);
        const std::array<float, 2> samples{1.0f, -2.0f};
        const std::array<const float*, 1> channels{samples.data()};
        writer.write(channels, 2);
        writer.commit();
    }
    reader.join();
    // 1.0f is 0x3F800000 and -2.0f is 0xC0000000, lowest byte first; the length is given because
    // the text contains zero bytes.
    EXPECT_EQ(received, std::string("\x00\x00\x80\x3f\x00\x00\x00\xc0", 8));
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(RawAudioWriterTest, AFailureGivesTheSystemsReason) {
    const testing::TemporaryFolder folder;
    const fs::path path = folder / "missing" / "out.raw";
    try {
        RawAudioWriter writer(OutputTarget::inspect(path), 2);
        ADD_FAILURE() << "created " << path;
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write '" + path.string() +
                                                 "': there is no folder '" +
                                                 path.parent_path().string() + "'");
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

} // namespace
} // namespace quor
