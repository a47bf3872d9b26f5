/*
 * Checks how a parsed MIDI file becomes a list of messages on sample frames. Files built in memory
 * go through MidiFile::parse into a SongSchedule with a sample rate and, in some cases, a tempo
 * that overrides the file's. The tests then read back message frames, tempo spans, song position,
 * the last note-off and the busiest frame. Expected frames are worked out by hand from the tick
 * length, so they also pin down the rounding.
 */
#include "host/SongSchedule.h"
#include "host/HostError.h"
#include "host/MidiFile.h"
#include "tests/host/MidiBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quor {
namespace {

using testing::MidiBuilder;
using Track = MidiBuilder::Track;

// One file with a single note-on. An empty `tempo` leaves the file's own tempo in force.
struct FrameCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint32_t rate;
    std::optional<double> tempo;
    std::int64_t expectedFrame; // of the file's only note-on
};

// The tempo sits in a track of its own, so it has to govern notes in another track. The track is
// taken by value and ended here, so callers pass it without its end event.
std::vector<std::uint8_t> noteAt(std::uint16_t division, std::uint32_t tick,
                                 Track tempoTrack = Track{}) {
    return MidiBuilder::file(1, division,
                             {tempoTrack.end(), Track{}.noteOn(tick, 0, 60, 100).end()});
}

TEST(SongScheduleTest, PlacesTicksOnTheNearestFrame) {
    // At 120 BPM and 480 ticks a quarter, a tick is 22050 / 480 = 45.9375 frames. Rounding every
    // tick to 46 would put the ten-thousandth quarter at 220800000 instead of 220500000, so
    // rounding may happen only on the final position. In the SMPTE cases, 25 * 40 gives 1000 ticks
    // a second, and 29.97 stands for 30000/1001, which makes 3000 ticks 1.001 s or 48048 frames.
    const std::vector<FrameCase> cases{
        // 120 BPM by default: a quarter is 22050 frames.
        {"default tempo, one quarter", noteAt(480, 480), 44100, std::nullopt, 22050},
        {"one tick is 45.9375 frames", noteAt(480, 1), 44100, std::nullopt, 46},
        {"three ticks are 137.8125 frames", noteAt(480, 3), 44100, std::nullopt, 138},
        // 96 BPM: a quarter is exactly 27562.5 frames, which rounds up.
        {"a half frame rounds up", noteAt(480, 480, Track{}.tempo(0, 625000)), 44100, std::nullopt,
         27563},
        {"a tempo change midway", noteAt(480, 960, Track{}.tempo(0, 600000).tempo(480, 300000)),
         44100, std::nullopt, 26460 + 13230},
        {"the override replaces the file's tempo", noteAt(480, 480, Track{}.tempo(0, 300000)),
         44100, 96.0, 27563},
        {"a fractional override", noteAt(480, 480), 48000, 123.456, 23328},
        {"no drift over ten thousand quarters", noteAt(480, 480 * 10000), 44100, std::nullopt,
         220500000},
        {"48 kHz", noteAt(96, 48, Track{}.tempo(0, 500000)), 48000, std::nullopt, 12000},
        // 25 frames of 40 ticks: millisecond ticks, whatever the tempo says.
        {"SMPTE 25 fps",
         MidiBuilder::file(0, 0xE728, {Track{}.tempo(0, 250000).noteOn(1000, 0, 60, 1).end()}),
         44100, std::nullopt, 44100},
        // 29.97 fps, 100 ticks a frame: 3000 ticks are 1.001 s.
        {"SMPTE 29.97 fps", MidiBuilder::file(0, 0xE364, {Track{}.noteOn(3000, 0, 60, 1).end()}),
         48000, std::nullopt, 48048},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SongSchedule schedule(MidiFile::parse(c.file), c.rate, c.tempo);
        // Tempo and end-of-track events steer the schedule but are not messages to send, so the
        // note-on stands alone.
        ASSERT_EQ(schedule.messages().size(), 1u);
        EXPECT_EQ(schedule.messages()[0].frame, c.expectedFrame);
    }
}

TEST(SongScheduleTest, ReportsTheTempoInForceAndTheSongPosition) {
    // 100 BPM for one quarter (26460 frames), then 150 BPM.
    const auto file = noteAt(480, 960, Track{}.tempo(0, 600000).tempo(480, 400000));
    const SongSchedule schedule(MidiFile::parse(file), 44100);
    ASSERT_EQ(schedule.tempoSpans().size(), 2u);
    EXPECT_DOUBLE_EQ(schedule.tempoAt(0).bpm, 100.0);
    // A span includes its first frame: 26459 still has the old tempo and 26460 the new one.
    EXPECT_DOUBLE_EQ(schedule.tempoAt(26459).bpm, 100.0);
    EXPECT_DOUBLE_EQ(schedule.tempoAt(26460).bpm, 150.0);
    EXPECT_DOUBLE_EQ(schedule.quartersAt(26460), 1.0);
    // At 150 BPM a quarter lasts 0.4 s, or 17640 frames, so the second quarter is counted at the
    // new tempo from the change onwards.
    EXPECT_DOUBLE_EQ(schedule.quartersAt(26460 + 17640), 2.0);
    EXPECT_EQ(schedule.messages()[0].frame, 26460 + 17640);

    // An override replaces the whole tempo map, so one span is left however many changes the file
    // holds.
    const SongSchedule overridden(MidiFile::parse(file), 44100, 90.0);
    ASSERT_EQ(overridden.tempoSpans().size(), 1u);
    EXPECT_DOUBLE_EQ(overridden.tempoAt(100000).bpm, 90.0);
}

TEST(SongScheduleTest, FindsTheLastNoteOffAndTheBusiestFrame) {
    const auto file = MidiBuilder::file(
        1, 480,
        {Track{}
             .noteOn(0, 0, 60, 100)
             .noteOn(0, 0, 64, 100)
             .noteOn(0, 0, 67, 100)
             .noteOff(480, 0, 60)
             .end(),
         // A note-on of velocity 0 ends a note too; the controller after it does not.
         Track{}.noteOn(0, 1, 40, 100).noteOn(960, 1, 40, 0).delta(480).raw({0xB1, 7, 0}).end()});
    const SongSchedule schedule(MidiFile::parse(file), 44100);
    // Tick 960 at 120 BPM is frame 44100. The controller at tick 1440 would give 66150 if it
    // counted.
    EXPECT_EQ(schedule.lastNoteOffFrame(), 44100);
    // This is a count of messages, not a frame number: three note-ons from the first track and one
    // from the second share frame 0.
    EXPECT_EQ(schedule.busiestFrame(), 4u);

    const SongSchedule onlyOn(
        MidiFile::parse(MidiBuilder::file(0, 480, {Track{}.noteOn(480, 0, 60, 100).end()})), 44100);
    // Without any note-off the note-on's own frame is used, so the song still reaches its last
    // note.
    EXPECT_EQ(onlyOn.lastNoteOffFrame(), 22050);
    const SongSchedule empty(MidiFile::parse(MidiBuilder::file(0, 480, {Track{}.end(960)})), 44100);
    // The track runs to tick 960, but without notes the answer is 0.
    EXPECT_EQ(empty.lastNoteOffFrame(), 0);
    EXPECT_TRUE(empty.messages().empty());
}

TEST(SongScheduleTest, RejectsTemposAndRatesItCannotHold) {
    // Parsed outside the checks below, so a HostError from the parser cannot pass for one from the
    // schedule.
    const MidiFile file = MidiFile::parse(noteAt(480, 480));
    EXPECT_THROW(SongSchedule(file, 44100, 0.0), HostError);
    // NaN fails ordinary range comparisons in both directions, so it needs a case of its own.
    EXPECT_THROW(SongSchedule(file, 44100, std::nan("")), HostError);
    EXPECT_THROW(SongSchedule(file, 44100, 5000.0), HostError);
    EXPECT_THROW(SongSchedule(file, 0), HostError);
}

} // namespace
} // namespace quor
