/*
 * Renders small MIDI files, built in memory, through a test plug-in and checks the result frame by
 * frame. The plug-in writes what it is told into its outputs: note starts in channel 0, tempo in
 * 1, position in 2 and parameter 0 in 3. The fixture's render turns a file into a SongSchedule,
 * runs SongRenderer into a BufferSink and leaves the statistics, length and messages in members
 * for the test to compare. The tests of a silent end build the renderer themselves, because they
 * also hand it a SilenceWatch.
 */
#include "host/SongRenderer.h"
#include "host/MidiFile.h"
#include "host/SongSchedule.h"
#include "host/VstPlugin.h"
#include "tests/host/BufferSink.h"
#include "tests/host/MidiBuilder.h"
#include "tests/host/TestInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quor {
namespace {

using testing::BufferSink;
using testing::MidiBuilder;
using testing::TestInstrument;
using Track = MidiBuilder::Track;

// GoogleTest makes a new fixture for each test, so parameters set on the plug-in do not carry over
// from one test to another. Within a test the plug-in is shared by all its renders.
class SongRendererTest : public ::testing::Test {
protected:
    // Renders `file` through the test instrument; its outputs show where
    // notes landed, the tempo and position it was told, and parameter 0.
    BufferSink render(const std::vector<std::uint8_t>& file, int blockSize,
                      std::vector<AutomationLane> lanes = {}, std::int64_t tailFrames = 1000) {
        const SongSchedule schedule(MidiFile::parse(file), 44100);
        // The plug-in's rate has to match the one the schedule was built with, or its idea of time
        // would drift from the frames.
        plugin.setSampleRate(44100.0);
        plugin.setBlockSize(blockSize);
        SongRenderer renderer(plugin, schedule, std::move(lanes),
                              schedule.lastNoteOffFrame() + tailFrames);
        BufferSink sink;
        statistics = renderer.render(&sink);
        frames = schedule.lastNoteOffFrame() + tailFrames;
        // The schedule ends with this call, so the messages are copied out for the test.
        scheduled = schedule.messages();
        return sink;
    }
    // Asks the plug-in for its own record of what it received, so these checks do not rest on what
    // the renderer reports about itself.
    std::intptr_t ask(TestInstrument::Question question) {
        return plugin.dispatch(vst::effVendorSpecific, TestInstrument::kAsk, question);
    }

    VstPlugin plugin{QUOR_TEST_INSTRUMENT};
    RenderStatistics statistics;
    std::int64_t frames = 0;
    std::vector<ScheduledMessage> scheduled;
};

TEST_F(SongRendererTest, EveryNoteStartsOnItsExactFrame) {
    // Ticks chosen to fall on odd frames, inside blocks, on a block boundary,
    // and two notes on one frame.
    Track notes;
    std::uint32_t previous = 0;
    // The builder takes the distance from the previous event, not the absolute tick. The second
    // 2000 therefore becomes a distance of 0.
    for (const std::uint32_t tick : {1u, 3u, 278u, 279u, 2000u, 2000u, 4801u}) {
        notes.noteOn(tick - previous, 0, 60, 127);
        previous = tick;
    }
    notes.noteOff(100, 0, 60).end();
    const BufferSink sink = render(MidiBuilder::file(0, 480, {notes}), 256);

    ASSERT_EQ(sink.channels.size(), 4u);
    ASSERT_EQ(static_cast<std::int64_t>(sink.channels[0].size()), frames);
    // The expected signal comes from the schedule's own frames, so this tests the renderer and not
    // the rounding of ticks. Each note-on at full velocity adds 1, and the two on one frame add up
    // to 2.
    std::vector<float> expected(sink.channels[0].size(), 0.0f);
    for (const ScheduledMessage& message : scheduled) {
        // The mask drops the channel from the status byte, leaving the kind of message.
        if ((message.bytes[0] & 0xF0) == 0x90) {
            expected[static_cast<std::size_t>(message.frame)] += 1.0f;
        }
    }
    EXPECT_EQ(sink.channels[0], expected);
    EXPECT_LE(ask(TestInstrument::kLargestBlock), 256);
    // Seven note-ons and one note-off.
    EXPECT_EQ(ask(TestInstrument::kEventsReceived), 8);
    EXPECT_EQ(statistics.frames, frames);
}

// Counted from frame 0, blocks of 1000 put the tempo change 460 frames into a block, yet the new
// tempo has to show from that very frame.
TEST_F(SongRendererTest, ReportsTheTempoAndPositionOfEveryFrame) {
    // 100 BPM for one quarter, then 150 BPM; frame 26460 starts the change.
    const auto file = MidiBuilder::file(1, 480,
                                        {Track{}.tempo(0, 600000).tempo(480, 400000).end(),
                                         Track{}.noteOn(0, 0, 60, 64).noteOff(1920, 0, 60).end()});
    const BufferSink sink = render(file, 1000);
    const auto& tempo = sink.channels[1];
    const auto& position = sink.channels[2];
    EXPECT_EQ(tempo[0], 100.0f);
    EXPECT_EQ(tempo[26459], 100.0f);
    EXPECT_EQ(tempo[26460], 150.0f);
    EXPECT_EQ(tempo.back(), 150.0f);
    for (std::size_t i = 0; i < position.size(); ++i) {
        // A float holds whole numbers exactly up to 2^24, far beyond the roughly 80000 frames
        // here, so exact comparison works.
        ASSERT_EQ(position[i], static_cast<float>(i)) << "frame " << i;
    }
}

// The second note, at tick 7, lands on frame 322, just off the grid point at 320. An event there
// must not shift the grid, which stays on multiples of 64 from the start of the song.
TEST_F(SongRendererTest, AutomationFollowsTheRampOnA64FrameGrid) {
    const auto file = MidiBuilder::file(
        0, 480, {Track{}.noteOn(0, 0, 60, 64).noteOn(7, 0, 62, 64).noteOff(960, 0, 62).end()});
    const AutomationCurve curve = AutomationCurve::parse("0.1:0,0.6:1", "Gain");
    const BufferSink sink = render(file, 512, {AutomationLane{0, curve}});
    const auto& gain = sink.channels[3];
    for (std::size_t frame = 0; frame < gain.size(); ++frame) {
        const double seconds = static_cast<double>(frame) / 44100.0;
        if (frame % 64 == 0) {
            // Each grid point carries the curve's value there.
            ASSERT_EQ(gain[frame], curve.valueAt(seconds)) << "frame " << frame;
        } else {
            // Between grid points the value is at most 64 frames old.
            const double oldest = static_cast<double>(frame / 64 * 64) / 44100.0;
            ASSERT_LE(gain[frame], curve.valueAt(seconds)) << "frame " << frame;
            ASSERT_GE(gain[frame], curve.valueAt(oldest)) << "frame " << frame;
        }
    }
    // The render runs past one second and the ramp ends at 0.6 s, so the final value has to be
    // reached in full.
    EXPECT_EQ(gain.back(), 1.0f);
}

TEST_F(SongRendererTest, ASilentEndComesOnTheSameFrameWhateverTheBlocks) {
    // A half-second note while Gain fades from 1 to 0 over a second: the
    // sound outlives the note by about half a second.
    const SongSchedule schedule(
        MidiFile::parse(
            MidiBuilder::file(0, 480, {Track{}.noteOn(0, 0, 60, 64).noteOff(480, 0, 60).end()})),
        44100);
    const AutomationCurve fade = AutomationCurve::parse("0:1,1:0", "Gain");
    const float threshold = SilenceWatch::amplitudeOf(-90.0);
    constexpr std::int64_t kQuiet = 8820;
    std::vector<std::int64_t> lengths;
    // From 64 frames on, the block size leaves the automation's grid alone.
    for (const int blockSize : {64, 256, 1000}) {
        SCOPED_TRACE(blockSize);
        plugin.setSampleRate(44100.0);
        plugin.setBlockSize(blockSize);
        // The tempo and position outputs would otherwise stay far above the threshold, and the
        // watch would find no silence.
        plugin.setParameter(2, 1.0f); // outputs 1 and 2 silent
        const std::int64_t noteOff = schedule.lastNoteOffFrame();
        // The end frame, ten seconds after the note-off, is just an upper limit here; the watch
        // has to stop the render long before it.
        SongRenderer renderer(plugin, schedule, {AutomationLane{0, fade}}, noteOff + 10 * 44100,
                              SilenceWatch(noteOff, kQuiet, threshold));
        BufferSink sink;
        const RenderStatistics result = renderer.render(&sink);
        const auto& gain = sink.channels[3];
        ASSERT_EQ(static_cast<std::int64_t>(gain.size()), result.frames);
        // Searches from the back, so the distance to rend() is the last loud frame's index plus
        // one. With index 2 the last loud one, that gives 3. The gain is not negative here, so no
        // absolute value is needed.
        const auto lastLoud =
            std::find_if(gain.rbegin(), gain.rend(), [&](float s) { return s >= threshold; });
        const auto loudFrames = static_cast<std::int64_t>(gain.rend() - lastLoud);
        // The note ends at 22050 and the fade near 44100, so the sound must last beyond 42050. A
        // render cut at the note-off would fail here.
        EXPECT_GT(loudFrames, noteOff + 20000);
        // The quiet run that proves the silence is kept in the output.
        EXPECT_EQ(result.frames, loudFrames + kQuiet);
        EXPECT_EQ(ask(TestInstrument::kResumed), 0);
        lengths.push_back(result.frames);
    }
    EXPECT_EQ(lengths[0], lengths[1]);
    EXPECT_EQ(lengths[0], lengths[2]);
}

// Parameter 2 is left alone here, so the tempo output stays above the threshold and no quiet run
// can complete. The end frame then has to stop the render.
TEST_F(SongRendererTest, ASoundThatNeverDiesAwayRendersToTheEndFrame) {
    const SongSchedule schedule(
        MidiFile::parse(
            MidiBuilder::file(0, 480, {Track{}.noteOn(0, 0, 60, 64).noteOff(480, 0, 60).end()})),
        44100);
    plugin.setSampleRate(44100.0);
    plugin.setBlockSize(256);
    const std::int64_t end = schedule.lastNoteOffFrame() + 5000;
    SongRenderer renderer(plugin, schedule, {}, end,
                          SilenceWatch(schedule.lastNoteOffFrame(), 4410, 1e-3f));
    BufferSink sink;
    EXPECT_EQ(renderer.render(&sink).frames, end);
    EXPECT_EQ(static_cast<std::int64_t>(sink.channels[0].size()), end);
}

// With no notes the last note-off counts as frame 0, so the length is the tail alone. The track's
// end at tick 480 adds nothing.
TEST_F(SongRendererTest, RendersOnlyTheTailWhenTheSongIsEmpty) {
    const BufferSink sink = render(MidiBuilder::file(0, 480, {Track{}.end(480)}), 256, {}, 300);
    ASSERT_EQ(sink.channels[0].size(), 300u);
    EXPECT_EQ(ask(TestInstrument::kResumed), 0) << "processing is switched off after the render";
}

} // namespace
} // namespace quor
