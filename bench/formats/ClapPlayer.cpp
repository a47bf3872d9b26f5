/*
 * Plays the song through the CLAP build of Quor, block by block, on the test host. The constructor
 * activates the plug-in and builds one event list per song block; playBlocks() then walks blocks
 * and lists by a common index, so the two must keep the same length and order. play() and record()
 * share that walk and differ only in what they do with the host's buffers after each block.
 */
#include "bench/formats/ClapPlayer.h"

#include "bench/formats/DemoSong.h"
#include "clap/ClapParameters.h"

#include <stdexcept>

namespace quor::bench {

ClapPlayer::ClapPlayer(const DemoSong& song) : song(song) {
    if (host.params == nullptr || !host.activate(song.sampleRate())) {
        throw std::runtime_error("Quor.clap does not load or does not activate");
    }
    bool first = true;
    for (const SongBlock& block : song.blocks()) {
        auto list = std::make_unique<claptest::EventList>();
        if (first) {
            // The patch goes in ahead of the notes, all at offset 0. Later lists carry notes
            // alone.
            for (const PatchValue& value : song.patch()) {
                list->param(0, parameterTable[static_cast<std::size_t>(value.index)].id,
                            clapparams::toClap(value.index, value.normalised));
            }
            first = false;
        }
        for (const ScheduledMessage& message : song.messagesOf(block)) {
            list->midi(0, message.bytes[0], message.bytes[1], message.bytes[2]);
        }
        events.push_back(std::move(list));
    }
}

template <typename Heard> void ClapPlayer::playBlocks(Heard&& heard) {
    clap_event_transport transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
    host.startProcessing();
    // Drops the voices and echoes of the previous pass but keeps the parameter values, so each
    // pass starts alike.
    host.plugin().reset(&host.plugin());
    const auto& blocks = song.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        transport.tempo = blocks[i].bpm;
        host.process(blocks[i].frames, *events[i], &transport);
        heard(blocks[i].frames);
    }
    host.stopProcessing();
}

void ClapPlayer::play() {
    playBlocks([](std::uint32_t) {});
}

Rendering ClapPlayer::record() {
    Rendering rendering;
    playBlocks([&](std::uint32_t frames) {
        // The next process() call writes to the start of the same buffers, so the frames are
        // copied out now.
        rendering.left.insert(rendering.left.end(), host.left.begin(), host.left.begin() + frames);
        rendering.right.insert(rendering.right.end(), host.right.begin(),
                               host.right.begin() + frames);
    });
    return rendering;
}

} // namespace quor::bench
