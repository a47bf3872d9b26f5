/*
 * Plays a VST 2 plug-in by handing it to a SongRenderer with the song's schedule and end frame.
 * Each pass makes a new renderer but keeps the one plug-in instance, set up in the constructor.
 * play() renders without a sink, record() into memory.
 */
#include "bench/formats/Vst2Player.h"

#include "bench/formats/DemoSong.h"
#include "host/SongRenderer.h"
#include "tests/host/BufferSink.h"

#include <algorithm>

namespace quor::bench {

Vst2Player::Vst2Player(const std::filesystem::path& path, const DemoSong& song, Patch patch)
    : song(song), plugin(path) {
    plugin.setSampleRate(song.sampleRate());
    plugin.setBlockSize(song.blockSize());
    if (patch == Patch::demo) {
        for (const PatchValue& value : song.patch()) {
            plugin.setParameter(value.index, value.normalised);
        }
    }
}

void Vst2Player::play() {
    SongRenderer(plugin, song.schedule(), {}, song.endFrame()).render(nullptr);
}

Rendering Vst2Player::record() {
    quor::testing::BufferSink sink;
    SongRenderer(plugin, song.schedule(), {}, song.endFrame()).render(&sink);
    // An empty rendering reads as silence to the audio check.
    if (sink.channels.empty()) {
        return {};
    }
    // A mono plug-in's one channel stands for both.
    return {sink.channels.front(),
            sink.channels[std::min<std::size_t>(1, sink.channels.size() - 1)]};
}

} // namespace quor::bench
