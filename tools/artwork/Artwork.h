#pragma once

#include "tools/artwork/Fonts.h"
#include "tools/artwork/Image.h"

#include <string>
#include <vector>

namespace quor::artwork {

// The thirteen bitmaps of the editor, by resource id.
struct Artwork {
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
    // The file names match resources/Quor.rc, which binds them to their ids.
    std::vector<File> files() const;
};

Artwork paintArtwork(const Fonts& fonts);

} // namespace quor::artwork
