// Draws the editor's thirteen bitmaps into a folder (normally resources/),
// once at each size: 1× in the folder itself, 1.5× and 2× in its x1.5/ and
// x2/ folders under the same names. On request it leaves a mock-up of the
// assembled editor at each size, for checking by eye.
//
//   quor_artwork OUTPUT_DIR [--mockup MOCKUP_DIR]

#include "gui/UiScale.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/BmpFile.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Mockup.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#ifndef QUOR_ARTWORK_FONT_DIR
// Takes effect only when the build has not already defined the macro, so a definition on the
// compiler's command line wins.
#define QUOR_ARTWORK_FONT_DIR "/usr/share/fonts/truetype/liberation2"
#endif

int main(int argc, char** argv) {
    using namespace quor::artwork;
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--mockup")) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--mockup MOCKUP_DIR]\n", argv[0]);
        return 2;
    }
    try {
        const Fonts fonts(QUOR_ARTWORK_FONT_DIR);
        for (const quor::gui::UiScale size : quor::gui::kUiScales) {
            const ArtScale scale(size);
            const Artwork art = paintArtwork(scale, fonts);
            const std::string outputDir = std::string(argv[1]) + "/" + scale.folder();
            std::filesystem::create_directories(outputDir);
            for (const Artwork::File& file : art.files()) {
                writeBmp(outputDir + file.name, *file.image);
                std::printf("%d %s%s %dx%d\n", file.id, scale.folder().c_str(), file.name.c_str(),
                            file.image->width(), file.image->height());
            }
            if (argc == 4) {
                const std::string mockupDir = std::string(argv[3]) + "/" + scale.folder();
                std::filesystem::create_directories(mockupDir);
                writeBmp(mockupDir + "mockup.bmp",
                         composeMockup(art, fonts, MockupScene::resonance));
                writeBmp(mockupDir + "mockup_inactive.bmp",
                         composeMockup(art, fonts, MockupScene::inactive));
                writeBmp(mockupDir + "mockup_about.bmp",
                         composeMockup(art, fonts, MockupScene::about));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quor_artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
