/*
 * Checks a rendered picture against a PNG kept on disk, or rewrites that PNG when the environment
 * asks for it. The mode is decided first, so an update run never reads the old file. In a
 * comparison run a missing file or a different size ends the check early; otherwise the whole
 * picture is scanned, the differing pixels are counted and the first one is described in the
 * failure message.
 */
#include "tests/gui/GoldenImage.h"

#include "gui/PngReader.h"
#include "gui/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quor::gui::test {

namespace {

bool updating() {
    const char* flag = std::getenv("QUOR_UPDATE_GOLDEN");
    // Only the exact text "1" switches to writing; an unset or empty variable compares.
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

std::string describe(std::uint32_t pixel) {
    char text[16];
    // The top byte is masked off, so 0xFF1E3C96 prints as #1E3C96.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(pixel & 0xFFFFFFu));
    return text;
}

} // namespace

void expectMatchesGolden(const CPixelBuffer& picture, const std::string& directory,
                         const std::string& name) {
    const std::string path = directory + "/" + name + ".png";
    if (updating()) {
        EXPECT_TRUE(writePng(path, picture)) << "cannot write " << path;
        return;
    }
    const auto golden = readPng(path);
    ASSERT_TRUE(golden.has_value())
        << "no golden picture " << path << " (QUOR_UPDATE_GOLDEN=1 writes it)";
    // Both sizes must agree before the loop, which reads the golden picture at the new picture's
    // coordinates.
    ASSERT_EQ(golden->getWidth(), picture.getWidth()) << path;
    ASSERT_EQ(golden->getHeight(), picture.getHeight()) << path;
    int differing = 0;
    std::string first;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            if (picture.pixel(x, y) != golden->pixel(x, y)) {
                if (differing++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            describe(picture.pixel(x, y)) + ", golden " +
                            describe(golden->pixel(x, y));
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << path << ": first difference at " << first;
}

} // namespace quor::gui::test
