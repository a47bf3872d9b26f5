#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quor {

class MidiFile;

// A channel message at the sample frame where it must take effect.
struct ScheduledMessage {
    std::int64_t frame = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
};

// The tempo the host reports from `frame` on, and the song position there in
// quarter notes.
struct TempoSpan {
    std::int64_t frame = 0;
    double bpm = 120.0;
    double quarters = 0.0;
};

// A MIDI file laid out on the sample frames of one rate: every message at its
// frame, and the tempo in force at every frame. Frames are the exact time of
// each tick rounded to the nearest frame (halves upward), computed in integers
// so that no rounding builds up over a long song.
class SongSchedule {
public:
    // `tempoOverride` (beats per minute, kept to 1/1000) replaces the file's
    // tempo changes by one constant tempo, for the notes' timing as well as for
    // the tempo the host reports. Throws HostError for a rate or tempo outside
    // what the schedule can hold.
    SongSchedule(const MidiFile& song, std::uint32_t sampleRate,
                 std::optional<double> tempoOverride = std::nullopt);

    std::uint32_t sampleRate() const noexcept { return rate; }
    // Sorted by frame, in the file's order within a frame.
    const std::vector<ScheduledMessage>& messages() const noexcept { return scheduled; }
    // Sorted by frame; the first starts at frame 0.
    const std::vector<TempoSpan>& tempoSpans() const noexcept { return spans; }
    // The span in force at `frame`.
    const TempoSpan& tempoAt(std::int64_t frame) const noexcept;
    // Song position in quarter notes at `frame`.
    double quartersAt(std::int64_t frame) const noexcept;
    // The frame of the last note-off (or note-on of velocity 0); without any,
    // the frame of the last message; 0 for a song without messages.
    std::int64_t lastNoteOffFrame() const noexcept { return lastRelease; }
    // The largest number of messages that fall on one frame.
    std::size_t busiestFrame() const noexcept { return busiest; }

private:
    std::uint32_t rate;
    std::vector<ScheduledMessage> scheduled;
    std::vector<TempoSpan> spans;
    std::int64_t lastRelease = 0;
    std::size_t busiest = 0;
};

} // namespace quor
