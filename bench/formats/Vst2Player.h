#pragma once

#include "bench/formats/SongPlayer.h"
#include "host/VstPlugin.h"

#include <filesystem>

namespace quor::bench {

class DemoSong;

// A VST 2.4 plug-in played by quor-render's own renderer (SongRenderer), the
// one `quor-render --bench` runs, with no output. Quor takes the demo patch;
// any other plug-in keeps the patch it starts with.
class Vst2Player final : public SongPlayer {
public:
    enum class Patch { demo, pluginDefault };

    // Throws HostError when the file is no usable VST 2.4 plug-in. [main thread]
    Vst2Player(const std::filesystem::path& path, const DemoSong& song, Patch patch);

    // [main thread]
    void play() override;
    Rendering record() override;

private:
    const DemoSong& song;
    VstPlugin plugin;
};

} // namespace quor::bench
