/*
 * Derives frame events and a MIDI file from the same note table, so that an in-process rendering
 * and one made from the file can be compared. The rendering feeds the events block by block into a
 * new InstrumentSession and collects interleaved stereo, which the peak measurement can then take.
 */
#include "TestPhrase.h"

#include "format/InstrumentSession.h"
#include "tests/host/MidiBuilder.h"

#include <algorithm>
#include <cmath>

namespace quor::testing {

namespace {

// 44100 * 60 / 120 = 22050 frames.
constexpr std::uint32_t kFramesPerBeat =
    static_cast<std::uint32_t>(TestPhrase::kSampleRate * 60.0 / TestPhrase::kTempo);
constexpr std::uint32_t kBlock = 256;

// Multiplies before dividing to keep the integers exact: one beat is 480 * 9 / 10 = 432 ticks.
// That is the same instant as framesHeld's 19845 frames, and the two must stay in step.
std::uint32_t ticksHeld(const TestPhrase::Note& note) {
    return note.beats * TestPhrase::kTicksPerBeat * 9 / 10;
}

std::uint32_t framesHeld(const TestPhrase::Note& note) {
    return note.beats * kFramesPerBeat * 9 / 10;
}

} // namespace

std::vector<TestPhrase::NoteEvent> TestPhrase::noteEvents() {
    std::vector<NoteEvent> events;
    for (const Note& note : kNotes) {
        const std::uint32_t start = note.startBeat * kFramesPerBeat;
        const auto key = static_cast<std::uint8_t>(note.key);
        events.push_back({start, SessionEvent::kNoteOn, key, kVelocity});
        events.push_back({start + framesHeld(note), SessionEvent::kNoteOff, key, 64});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.frame < b.frame; });
    return events;
}

std::vector<std::uint8_t> TestPhrase::midiFile() {
    MidiBuilder::Track track;
    track.tempo(0, static_cast<std::uint32_t>(60'000'000.0 / kTempo));
    std::uint32_t now = 0;
    for (const Note& note : kNotes) {
        const std::uint32_t start = note.startBeat * kTicksPerBeat;
        // MIDI times count from the previous event: the second note starts at 480 and the first
        // ended at 432, giving 48. A note starting before the previous one ends would wrap this
        // unsigned difference.
        track.noteOn(start - now, 0, note.key, kVelocity);
        track.noteOff(ticksHeld(note), 0, note.key);
        now = start + ticksHeld(note);
    }
    track.end();
    return MidiBuilder::file(0, kTicksPerBeat, {track});
}

std::vector<float> TestPhrase::render(const std::array<float, kNumParams>& values,
                                      std::uint32_t frames) {
    InstrumentSession session;
    session.activate(kSampleRate);
    for (const ParameterIndex index : restoreOrder()) {
        session.setParameter(index, values[static_cast<std::size_t>(index)]);
    }
    const std::vector<NoteEvent> events = noteEvents();
    std::vector<float> interleaved;
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    auto next = events.begin();
    for (std::uint32_t start = 0; start < frames; start += kBlock) {
        const std::uint32_t length = std::min(kBlock, frames - start);
        {
            session.reportTempo(kTempo);
            // The buffers are read only after this object's scope has ended.
            InstrumentSession::Block block(session, left.data(), right.data(), length);
            // next carries over from block to block. The event at frame 22050 falls in the block
            // starting at 22016, at offset 34; events at or beyond the requested length are not
            // sent.
            for (; next != events.end() && next->frame < start + length; ++next) {
                block.apply(SessionEvent::midiMessage(next->frame - start, next->status, next->key,
                                                      next->velocity));
            }
        }
        for (std::uint32_t i = 0; i < length; ++i) {
            interleaved.push_back(left[i]);
            interleaved.push_back(right[i]);
        }
    }
    return interleaved;
}

double TestPhrase::peakDecibels(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    // A peak of 0.5 gives about -6.02 dB, and silence gives minus infinity.
    return 20.0 * std::log10(static_cast<double>(peak));
}

} // namespace quor::testing
