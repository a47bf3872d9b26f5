#pragma once

#include "tools/artwork/Artwork.h"
#include "tools/artwork/Fonts.h"

namespace quor::artwork {

// The editor as it would look, assembled from the bitmaps at the controls'
// places, for checking the alignment by eye.
enum class MockupScene {
    resonance, // resonance knob with its caption, oscillator 1
    inactive,  // the knob covered and greyed, oscillator 2, delay off
    about,     // the about image open over the panel
};
Image composeMockup(const Artwork& art, const Fonts& fonts, MockupScene scene);

} // namespace quor::artwork
