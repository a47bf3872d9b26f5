/*
 * Plays the song through the VST 3 build of Quor on the test host. The constructor turns messages
 * into one event list per block and the patch into a set of parameter changes; playBlocks() starts
 * the host, feeds it blocks and lists by the same index and stops it again. play() and record()
 * both use that walk, and only the latter keeps the audio.
 */
#include "bench/formats/Vst3Player.h"

#include "bench/formats/DemoSong.h"

#include <stdexcept>

namespace quor::bench {

namespace {

constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;

// The format carries notes, not MIDI: a note-on of velocity 0 is a note-off,
// and what is no note has no event (the demo song holds notes only).
void addNote(vst3test::EventList& list, const ScheduledMessage& message) {
    // The status byte holds the kind in its upper half and the channel in its lower: 0x91 is a
    // note-on, 0x90, on channel 1 counted from 0. Velocity 127 becomes 1.0.
    const auto kind = static_cast<std::uint8_t>(message.bytes[0] & 0xF0);
    const auto channel = static_cast<vst3::int16>(message.bytes[0] & 0x0F);
    const auto pitch = static_cast<vst3::int16>(message.bytes[1]);
    const float velocity = static_cast<float>(message.bytes[2]) / 127.0f;
    if (kind == kNoteOn && message.bytes[2] > 0) {
        list.noteOn(0, pitch, velocity, channel);
    } else if (kind == kNoteOn || kind == kNoteOff) {
        list.noteOff(0, pitch, velocity);
    }
}

} // namespace

Vst3Player::Vst3Player(const std::string& bundlePath, const DemoSong& song)
    : song(song), host(bundlePath, vst3test::Vst3TestHost::Options{}) {
    if (!host.ok()) {
        throw std::runtime_error("Quor.vst3: " + host.error());
    }
    // A trial start, so that a refused rate or block size surfaces as an exception here;
    // playBlocks() starts with the same values and relies on that.
    if (host.start(song.sampleRate(), song.blockSize()) != vst3::kResultOk) {
        throw std::runtime_error("Quor.vst3 refuses the rate or the block size");
    }
    host.stop();
    for (const PatchValue& value : song.patch()) {
        patch.add(parameterTable[static_cast<std::size_t>(value.index)].id, 0, value.normalised);
    }
    for (const SongBlock& block : song.blocks()) {
        // A block without messages still gets a list, which keeps list i in step with block i.
        auto list = std::make_unique<vst3test::EventList>();
        for (const ScheduledMessage& message : song.messagesOf(block)) {
            addNote(*list, message);
        }
        events.push_back(std::move(list));
    }
}

template <typename Heard> void Vst3Player::playBlocks(Heard&& heard) {
    vst3::ProcessContext context{};
    // The flags tell the plug-in which parts of the context hold: the transport is running and the
    // tempo field is valid.
    context.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kTempoValid;
    context.sampleRate = song.sampleRate();
    host.start(song.sampleRate(), song.blockSize());
    const auto& blocks = song.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        context.tempo = blocks[i].bpm;
        context.projectTimeSamples = blocks[i].frame;
        // The patch goes along with the first block of each pass; the remaining blocks get an
        // empty set of changes.
        host.process(static_cast<vst3::int32>(blocks[i].frames), events[i].get(),
                     i == 0 ? &patch : &noChanges, &context);
        heard(blocks[i].frames);
    }
    host.stop();
}

void Vst3Player::play() {
    playBlocks([](std::uint32_t) {});
}

Rendering Vst3Player::record() {
    Rendering rendering;
    playBlocks([&](std::uint32_t frames) {
        // Only the first frames of the host's buffers belong to this block, and the next call
        // overwrites them.
        rendering.left.insert(rendering.left.end(), host.left.begin(), host.left.begin() + frames);
        rendering.right.insert(rendering.right.end(), host.right.begin(),
                               host.right.begin() + frames);
    });
    return rendering;
}

} // namespace quor::bench
