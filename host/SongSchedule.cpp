/*
 * Turns a MIDI file's ticks into sample frames. The constructor settles which tempo changes apply,
 * gives a TickClock one segment per tempo, then asks that clock for the frame of each tempo change
 * and each message. Messages are placed by integer arithmetic; the tempo and quarter-note
 * positions in the spans are doubles and do not feed back into note timing. The lookups at the end
 * read the finished spans.
 */
#include "host/SongSchedule.h"

#include "host/HostError.h"
#include "host/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor {

namespace {

// Sum × rate can outgrow 64 bits: at 32767 ticks per quarter and 192000 Hz each second of song
// adds about 6.3e15, which passes 2^64 in under an hour.
__extension__ using Wide = unsigned __int128;

constexpr std::uint32_t kDefaultMicroseconds = 500000; // 120 BPM, the format's default
constexpr double kLowestTempo = 1.0;
constexpr double kHighestTempo = 1000.0;

// The time of a tick is (sum over the tempo spans before it of ticks × weight)
// ÷ denominator seconds, with integer weights chosen per kind of timing, so
// the frame of any tick is one exact division.
class TickClock {
public:
    struct Segment {
        std::uint64_t tick;
        Wide weight;
        Wide sumBefore;
    };

    TickClock(Wide denominator, std::uint32_t rate) : denominator(denominator), rate(rate) {}

    // Segments must arrive in tick order, because tick − last.tick is unsigned and would wrap. A
    // second segment on the same tick replaces the weight; the earlier one has no length, so the
    // sum stays right.
    void addSegment(std::uint64_t tick, Wide weight) {
        Wide sum = 0;
        if (!segments.empty()) {
            const Segment& last = segments.back();
            sum = last.sumBefore + static_cast<Wide>(tick - last.tick) * last.weight;
        }
        if (!segments.empty() && segments.back().tick == tick) {
            segments.back().weight = weight;
            return;
        }
        segments.push_back(Segment{tick, weight, sum});
    }

    // Uses the last segment that starts at or before the tick, so there must be one at tick 0.
    // With 480 ticks per quarter of 500000 microseconds the denominator is 480000000, and tick 480
    // at 44100 Hz gives 240000000 × 44100 ÷ 480000000 = frame 22050.
    std::int64_t frame(std::uint64_t tick) const {
        auto after = std::upper_bound(
            segments.begin(), segments.end(), tick,
            [](std::uint64_t t, const Segment& segment) { return t < segment.tick; });
        const Segment& segment = *(after - 1);
        const Wide sum =
            segment.sumBefore + static_cast<Wide>(tick - segment.tick) * segment.weight;
        const Wide frames = (sum * rate + denominator / 2) / denominator;
        if (frames > static_cast<Wide>(std::numeric_limits<std::int64_t>::max() / 2)) {
            throw HostError("the song is too long to render");
        }
        return static_cast<std::int64_t>(frames);
    }

private:
    std::vector<Segment> segments;
    Wide denominator;
    std::uint32_t rate;
};

} // namespace

SongSchedule::SongSchedule(const MidiFile& song, std::uint32_t sampleRate,
                           std::optional<double> tempoOverride)
    : rate(sampleRate) {
    if (rate == 0) {
        throw HostError("a sample rate of 0 Hz");
    }
    // Tempo changes in force, by tick, as (tick, beats per minute, weight).
    std::vector<TempoChange> changes;
    std::uint32_t thousandthBpm = 0;
    if (tempoOverride) {
        // Written as a negation so that not-a-number, which fails both comparisons, is refused
        // too.
        if (!(*tempoOverride >= kLowestTempo && *tempoOverride <= kHighestTempo)) {
            throw HostError("a tempo outside 1 to 1000 BPM");
        }
        thousandthBpm = static_cast<std::uint32_t>(std::llround(*tempoOverride * 1000.0));
    } else {
        // The default at tick 0 keeps changes.back() valid and gives the clock its segment at tick
        // 0; a change on that tick replaces it.
        changes.push_back(TempoChange{0, kDefaultMicroseconds});
        for (const TempoChange& change : song.tempoChanges()) {
            if (change.tick == changes.back().tick) {
                changes.back() = change;
            } else {
                changes.push_back(change);
            }
        }
    }

    const bool smpte = song.ticksPerQuarter() == 0;
    // SMPTE: a tick lasts 1 ÷ (frames per second × ticks per frame) seconds,
    // 29 meaning 29.97 = 30000 ÷ 1001 frames per second.
    const Wide smpteNumerator = song.smpteFramesPerSecond() == 29
                                    ? Wide{30000}
                                    : static_cast<Wide>(song.smpteFramesPerSecond());
    const Wide smpteWeight = song.smpteFramesPerSecond() == 29 ? Wide{1001} : Wide{1};
    const Wide ppq = static_cast<Wide>(song.ticksPerQuarter());

    Wide denominator = 1;
    if (smpte) {
        // At 29 with 40 ticks per frame this is 1200000, so 1200 ticks last 1200 × 1001 ÷ 1200000
        // = 1.001 seconds.
        denominator = smpteNumerator * static_cast<Wide>(song.ticksPerFrame());
    } else if (tempoOverride) {
        // 60 ÷ bpm seconds per quarter, bpm = thousandths ÷ 1000.
        denominator = ppq * thousandthBpm;
    } else {
        denominator = ppq * 1000000u;
    }
    TickClock clock(denominator, rate);
    if (smpte) {
        clock.addSegment(0, smpteWeight);
    } else if (tempoOverride) {
        clock.addSegment(0, Wide{60000});
    } else {
        for (const TempoChange& change : changes) {
            clock.addSegment(change.tick, change.microsecondsPerQuarter);
        }
    }

    // Tempo spans: the reported tempo follows the file even when SMPTE timing
    // ignores it for the notes.
    if (tempoOverride) {
        spans.push_back(TempoSpan{0, thousandthBpm / 1000.0, 0.0});
    } else {
        for (const TempoChange& change : changes) {
            const std::int64_t frame = clock.frame(change.tick);
            const double bpm = 60000000.0 / change.microsecondsPerQuarter;
            // Changes on different ticks can round to one frame. The later tempo wins and the
            // position stays, so no two spans share a frame.
            if (!spans.empty() && spans.back().frame == frame) {
                spans.back().bpm = bpm;
                continue;
            }
            double quarters = 0.0;
            if (!spans.empty()) {
                const TempoSpan& last = spans.back();
                quarters = last.quarters +
                           static_cast<double>(frame - last.frame) * last.bpm / (60.0 * rate);
            }
            spans.push_back(TempoSpan{frame, bpm, quarters});
        }
    }

    scheduled.reserve(song.messages().size());
    std::int64_t lastMessage = 0;
    bool anyRelease = false;
    std::size_t run = 0;
    for (const MidiMessage& message : song.messages()) {
        const std::int64_t frame = clock.frame(message.tick);
        // Length of the current run of equal frames: 0, 0, 0, 100 gives 1, 2, 3, 1, so busiest
        // becomes 3.
        run = (!scheduled.empty() && scheduled.back().frame == frame) ? run + 1 : 1;
        busiest = std::max(busiest, run);
        scheduled.push_back(ScheduledMessage{frame, message.bytes, message.size});
        lastMessage = std::max(lastMessage, frame);
        if (message.isNoteOff()) {
            lastRelease = anyRelease ? std::max(lastRelease, frame) : frame;
            anyRelease = true;
        }
    }
    if (!anyRelease) {
        lastRelease = lastMessage;
    }
}

// The search finds the first span starting after `frame`, so the one before it is in force; a
// frame on a boundary gets the new span, a negative frame the first.
const TempoSpan& SongSchedule::tempoAt(std::int64_t frame) const noexcept {
    auto after =
        std::upper_bound(spans.begin(), spans.end(), frame,
                         [](std::int64_t f, const TempoSpan& span) { return f < span.frame; });
    return after == spans.begin() ? spans.front() : *(after - 1);
}

// For a span at frame 22050 with 1 quarter behind it, 60 BPM and 44100 Hz, frame 44100 gives 1 +
// 0.5 = 1.5.
double SongSchedule::quartersAt(std::int64_t frame) const noexcept {
    const TempoSpan& span = tempoAt(frame);
    return span.quarters + static_cast<double>(frame - span.frame) * span.bpm / (60.0 * rate);
}

} // namespace quor
