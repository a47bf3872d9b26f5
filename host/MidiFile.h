#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quor {

// One channel message (note on/off, controller, program, pressure, bend) at
// its time in ticks, with the track it came from.
struct MidiMessage {
    std::uint64_t tick = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
    int track = 0;

    bool isNoteOff() const noexcept {
        const std::uint8_t kind = bytes[0] & 0xF0;
        return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
    }
    bool isNoteOn() const noexcept { return (bytes[0] & 0xF0) == 0x90 && bytes[2] != 0; }
};

// A set-tempo meta event: microseconds per quarter note from `tick` on.
struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 500000;
};

// A Standard MIDI File of format 0 or 1, read whole: its time division, the
// channel messages of all tracks merged by time, and its tempo changes.
// System-exclusive and meta events other than set-tempo are skipped. A file
// that breaks the format raises MidiFileError naming the problem and its byte
// offset; the reader never reads past the data it was given.
class MidiFile {
public:
    static MidiFile parse(std::span<const std::uint8_t> data);
    // Reads and parses a file; a file that cannot be read raises HostError,
    // a broken one MidiFileError.
    static MidiFile load(const std::filesystem::path& path);

    int format() const noexcept { return fileFormat; }
    int trackCount() const noexcept { return tracks; }
    // Ticks per quarter note, or 0 for a file timed in SMPTE frames.
    int ticksPerQuarter() const noexcept { return quarterTicks; }
    // SMPTE timing: frames per second (24, 25, 29 for 29.97 drop-frame, 30)
    // and ticks per frame; both 0 for a file timed in quarter notes.
    int smpteFramesPerSecond() const noexcept { return smpteFrames; }
    int ticksPerFrame() const noexcept { return frameTicks; }
    // Sorted by tick; messages at the same tick keep track order, then file order.
    const std::vector<MidiMessage>& messages() const noexcept { return channelMessages; }
    // Sorted by tick; the last of several at one tick is the one in force.
    const std::vector<TempoChange>& tempoChanges() const noexcept { return tempi; }
    // The latest tick any track reaches (its end-of-track event, or its last event).
    std::uint64_t lastTick() const noexcept { return endTick; }

private:
    int fileFormat = 0;
    int tracks = 0;
    int quarterTicks = 0;
    int smpteFrames = 0;
    int frameTicks = 0;
    std::vector<MidiMessage> channelMessages;
    std::vector<TempoChange> tempi;
    std::uint64_t endTick = 0;

    friend class MidiFileReader;
};

} // namespace quor
