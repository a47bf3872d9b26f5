/*
 * Plays the song through the LV2 build of Quor on the test host. The constructor writes the patch
 * to the control ports once; playBlocks() restarts the instance, queues the tempo and notes of
 * each block and then calls the given function to run that block, in place for play() and into a
 * recording for record().
 */
#include "bench/formats/Lv2Player.h"

#include "bench/formats/DemoSong.h"
#include "lv2/Lv2Ports.h"

#include <stdexcept>
#include <utility>

namespace quor::bench {

namespace {

lv2::test::Lv2TestHost::Options optionsFor(const DemoSong& song) {
    lv2::test::Lv2TestHost::Options options;
    options.sampleRate = song.sampleRate();
    return options;
}

} // namespace

Lv2Player::Lv2Player(const DemoSong& song) : song(song), host(optionsFor(song)) {
    if (!host.ok()) {
        throw std::runtime_error("lilv does not instantiate Quor.lv2");
    }
    // Set only here, so every later pass relies on the ports keeping these values across
    // deactivation.
    for (const PatchValue& value : song.patch()) {
        host.setPort(value.index, lv2::toPortValue(value.index, value.normalised));
    }
}

template <typename Run> void Lv2Player::playBlocks(Run&& run) {
    // Activation starts the instance afresh, as a host's transport start does.
    host.deactivate();
    host.activate();
    // No real tempo is 0, so the first block of each pass sends its own.
    double tempo = 0.0;
    for (const SongBlock& block : song.blocks()) {
        // A host sends the position when it changes, not with every run.
        if (block.bpm != tempo) {
            tempo = block.bpm;
            host.tempo(0, static_cast<float>(tempo));
        }
        // Queued at offset 0 before the run that consumes them, since blocks start where messages
        // fall.
        for (const ScheduledMessage& message : song.messagesOf(block)) {
            host.midi(0, message.bytes[0], message.bytes[1], message.bytes[2]);
        }
        run(block.frames);
    }
}

void Lv2Player::play() {
    playBlocks([this](std::uint32_t frames) { host.runInPlace(frames); });
}

Rendering Lv2Player::record() {
    lv2::test::Recording recording;
    playBlocks([&](std::uint32_t frames) { host.run(frames, recording); });
    return {std::move(recording.left), std::move(recording.right)};
}

} // namespace quor::bench
