#pragma once

#include "core/ParameterTable.h"
#include "host/MidiFile.h"
#include "host/SongSchedule.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quor::bench {

// A stretch of the song that plays as one call of the plug-in: the messages
// that fall on its first frame go with it, and the tempo holds throughout.
struct SongBlock {
    std::int64_t frame = 0;
    std::uint32_t frames = 0;
    std::size_t firstMessage = 0;
    std::size_t messageCount = 0;
    double bpm = 120.0;
};

// A Quor setting as the core's normalised value.
struct PatchValue {
    ParameterIndex index;
    float normalised;
};

// The song every format plays, read once: the schedule, the Quor patch in the
// order a host would apply it, and the blocks. Blocks end where a message or
// a tempo change falls, as quor-render's SongRenderer ends them, so every
// format hears every event on its exact frame at a block start.
class DemoSong {
public:
    // Throws HostError when the song or the patch cannot be read.
    DemoSong(const std::filesystem::path& midi, const std::filesystem::path& patch,
             std::uint32_t sampleRate, int blockSize, double tailSeconds);

    const SongSchedule& schedule() const noexcept { return songSchedule; }
    std::uint32_t sampleRate() const noexcept { return songSchedule.sampleRate(); }
    int blockSize() const noexcept { return maxBlock; }
    // The last note-off and the tail after it.
    std::int64_t endFrame() const noexcept { return end; }
    double seconds() const noexcept { return static_cast<double>(end) / sampleRate(); }
    const std::vector<PatchValue>& patch() const noexcept { return settings; }
    const std::vector<SongBlock>& blocks() const noexcept { return plan; }
    std::span<const ScheduledMessage> messagesOf(const SongBlock& block) const noexcept;

private:
    MidiFile song;
    SongSchedule songSchedule;
    int maxBlock;
    std::int64_t end;
    std::vector<PatchValue> settings;
    std::vector<SongBlock> plan;
};

} // namespace quor::bench
