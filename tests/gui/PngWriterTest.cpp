/*
 * Sends a small picture through writePng and readPng by way of the temporary directory and expects
 * it back unchanged. A second test checks how the two report failure: writePng returns false and
 * readPng returns an empty optional.
 */
#include "gui/PngWriter.h"

#include "gui/PngReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace quor::gui::test {
namespace {

std::string temporaryPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(PngWriterTest, WrittenPictureReadsBackPixelForPixel) {
    CPixelBuffer picture(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Gives each channel its own multiple of v, so that swapped channels or shifted pixels
            // would show. The masks matter because v grows past a byte: at (6, 4) it is 586, which
            // yields 0xFF4ADE06.
            const auto v = static_cast<std::uint32_t>(x * 37 + y * 91);
            picture.setPixel(
                x, y, 0xFF000000u | ((v & 0xFF) << 16) | ((v * 3 & 0xFF) << 8) | (v * 7 & 0xFF));
        }
    }
    const std::string path = temporaryPath("quor_gui_png_roundtrip.png");
    ASSERT_TRUE(writePng(path, picture));
    const auto read = readPng(path);
    // The picture is already in memory, so the file goes before an assertion can leave the test.
    std::remove(path.c_str());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, picture);
}

TEST(PngWriterTest, FailuresAreReported) {
    EXPECT_FALSE(writePng(temporaryPath("quor_gui_png_empty.png"), CPixelBuffer{}));
    EXPECT_FALSE(writePng("/nonexistent-directory/picture.png", CPixelBuffer(2, 2)));
    EXPECT_FALSE(readPng("/nonexistent-directory/picture.png").has_value());
    const std::string notPng = temporaryPath("quor_gui_png_not_png.png");
    if (FILE* file = std::fopen(notPng.c_str(), "wb")) {
        std::fputs("not a picture", file);
        std::fclose(file);
    }
    EXPECT_FALSE(readPng(notPng).has_value());
    std::remove(notPng.c_str());
}

} // namespace
} // namespace quor::gui::test
