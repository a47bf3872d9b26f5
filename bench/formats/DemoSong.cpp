/*
 * Turns a MIDI file and a patch file into what the players read: the settings as normalised values
 * and a plan of blocks that covers the song from frame 0 to its end without a gap. blocksOf() cuts
 * the plan from the schedule, and messagesOf() gives a block its messages back.
 */
#include "bench/formats/DemoSong.h"

#include "host/PatchFile.h"
#include "host/SettingApplier.h"

#include <algorithm>
#include <cmath>

namespace quor::bench {

namespace {

std::vector<PatchValue> patchValues(const std::filesystem::path& patch) {
    std::vector<PatchValue> values;
    SettingApplier::apply(PatchFile::load(patch), [&values](ParameterIndex index, float value) {
        values.push_back({index, value});
    });
    return values;
}

// Each block ends at the nearest of four frames: a full block on, the song's end, the next
// message, the next tempo. With 256-frame blocks and a message at frame 300, the blocks start at
// 0, 256 and 300.
std::vector<SongBlock> blocksOf(const SongSchedule& schedule, std::int64_t end, int blockSize) {
    const auto& messages = schedule.messages();
    const auto& spans = schedule.tempoSpans();
    std::vector<SongBlock> blocks;
    std::size_t nextMessage = 0;
    std::size_t nextSpan = 0;
    for (std::int64_t frame = 0; frame < end;) {
        SongBlock block;
        block.frame = frame;
        block.firstMessage = nextMessage;
        // Takes every message due by now, so what remains lies strictly later and each block has
        // at least one frame. The messages must be sorted by frame.
        while (nextMessage < messages.size() && messages[nextMessage].frame <= frame) {
            ++nextMessage;
        }
        block.messageCount = nextMessage - block.firstMessage;
        while (nextSpan < spans.size() && spans[nextSpan].frame <= frame) {
            ++nextSpan;
        }
        // Needs a tempo span at frame 0, so that nextSpan is at least 1 here.
        block.bpm = spans[nextSpan - 1].bpm;
        std::int64_t blockEnd = std::min(frame + blockSize, end);
        if (nextMessage < messages.size()) {
            blockEnd = std::min(blockEnd, messages[nextMessage].frame);
        }
        if (nextSpan < spans.size()) {
            blockEnd = std::min(blockEnd, spans[nextSpan].frame);
        }
        block.frames = static_cast<std::uint32_t>(blockEnd - frame);
        blocks.push_back(block);
        frame = blockEnd;
    }
    return blocks;
}

} // namespace

// The members are built in the order the class declares them, each from earlier ones: end needs
// the schedule, and plan needs both. A tail of 2 seconds at 44100 Hz adds 88200 frames.
DemoSong::DemoSong(const std::filesystem::path& midi, const std::filesystem::path& patch,
                   std::uint32_t sampleRate, int blockSize, double tailSeconds)
    : song(MidiFile::load(midi)), songSchedule(song, sampleRate), maxBlock(blockSize),
      end(songSchedule.lastNoteOffFrame() + std::llround(tailSeconds * sampleRate)),
      settings(patchValues(patch)), plan(blocksOf(songSchedule, end, blockSize)) {}

// A view, not a copy: it must not outlive this song, and the block must come from this song's own
// plan.
std::span<const ScheduledMessage> DemoSong::messagesOf(const SongBlock& block) const noexcept {
    return std::span(songSchedule.messages()).subspan(block.firstMessage, block.messageCount);
}

} // namespace quor::bench
