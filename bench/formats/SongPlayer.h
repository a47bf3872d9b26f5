#pragma once

#include <string>
#include <vector>

namespace quor::bench {

// What a player heard, for comparing formats.
struct Rendering {
    std::vector<float> left;
    std::vector<float> right;
};

// One plug-in instance of one format, loaded and set up, that plays the demo
// song from its first frame to its end, as its host plays a song: switched
// on, every block with the events at its start, switched off. Each format
// is one small player; the benchmark knows them only through this.
class SongPlayer {
public:
    virtual ~SongPlayer() = default;
    // The whole song, the audio left in the player's buffers. [one thread, the
    // one that made the player]
    virtual void play() = 0;
    // The whole song, every frame kept. [as play()]
    virtual Rendering record() = 0;
};

} // namespace quor::bench
