#pragma once

#include "tools/artwork/ArtScale.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

#include <string>
#include <vector>

namespace quor::artwork {

// The thirteen bitmaps of the editor at one size, by their 1× resource id.
struct Artwork {
    ArtScale scale = kArt1x;
    Image background;      // 101
    Image smallKnob;       // 102
    Image smallKnobGreyed; // 103
    Image largeKnob;       // 104
    Image sliderTrack;     // 105
    Image sliderHandle;    // 106
    Image oscSwitch;       // 107
    Image light;           // 108
    Image menuField;       // 109
    Image resLabel;        // 110
    Image resLabelGreyed;  // 111
    Image widthLabel;      // 112
    Image about;           // 113

    struct File {
        int id;
        std::string name;
        const Image* image;
    };
    // The file names match resources/Quor.rc, which binds them to their ids;
    // each size has its own folder (ArtScale::folder) and the same names.
    std::vector<File> files() const;
};

Artwork paintArtwork(const ArtScale& s, const Fonts& fonts);

} // namespace quor::artwork
