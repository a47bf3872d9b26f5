// Processing: events take effect from their own frame, and with events at
// block starts the audio is bit for bit that of the core driven as the VST 2
// build drives it (events first, then the whole block).

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace quor::claptest {
namespace {

// Host and reference must share this rate, or their samples could not match.
constexpr double kRate = 44100.0;

clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

// Holds the plug-in in its host and a bare Instrument side by side. A test gives both the same
// events, renders the same frames from both and compares the buffers. Both carry state from block
// to block, so each block the host plays must also be rendered by the reference, even when its
// audio isn't compared.
class ClapProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.activate(kRate));
        ASSERT_TRUE(host.startProcessing());
        reference.setSampleRate(kRate);
    }
    // The reference's block: [from, to) of its own buffers.
    void renderReference(std::uint32_t from, std::uint32_t to) {
        // Rendering in pieces is how the reference places an event inside a block: render up to
        // the event's frame, apply it, then render the rest into the same buffers.
        reference.render(refLeft.data() + from, refRight.data() + from,
                         static_cast<std::int32_t>(to - from));
    }
    void expectSameAs(std::uint32_t frames) {
        // memcmp compares bits, which is stricter than comparing floats: 0.0 and -0.0 count as
        // different. With zero frames it compares nothing and passes.
        EXPECT_EQ(std::memcmp(host.left.data(), refLeft.data(), frames * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(host.right.data(), refRight.data(), frames * sizeof(float)), 0);
    }
    bool silent(std::uint32_t from, std::uint32_t to) const {
        for (std::uint32_t i = from; i < to; ++i) {
            if (host.left[i] != 0.0f || host.right[i] != 0.0f) {
                return false;
            }
        }
        return true;
    }

    ClapTestHost host;
    Instrument reference;
    // Sized for the largest block. The song below renders 4096 frames at once, so kMaxBlock can't
    // go under that.
    std::vector<float> refLeft = std::vector<float>(ClapTestHost::kMaxBlock);
    std::vector<float> refRight = std::vector<float>(ClapTestHost::kMaxBlock);
};

TEST_F(ClapProcess, NoteStartsAtItsFrame) {
    EventList events;
    // The first argument is the frame, not the velocity. The velocity is left at its default,
    // which the reference matches with MIDI velocity 100.
    events.noteOn(100, 57);
    host.process(256, events);
    EXPECT_TRUE(silent(0, 100));
    // Looks at frames 100 to 120, since the sound may need a few samples to leave zero.
    EXPECT_FALSE(silent(100, 101 + 20));
    renderReference(0, 100);
    reference.processMidi(0x90, 57, 100);
    renderReference(100, 256);
    expectSameAs(256);
}

TEST_F(ClapProcess, ParameterChangeIsHeardFromItsFrame) {
    EventList events;
    events.param(0, idOf(kFilterCutoff), 0.2);
    events.noteOn(0, 45, 1.0);
    host.process(512, events);
    events.clear();
    events.param(300, idOf(kFilterCutoff), 0.9);
    events.param(300, idOf(kOsc1Waveform), 3.0); // Saw
    host.process(512, events);

    reference.setParameter(kFilterCutoff, 0.2f);
    reference.processMidi(0x90, 45, 127);
    // The first call only moves the reference past the host's first block; the second overwrites
    // its samples with the start of the block under test.
    renderReference(0, 512);
    renderReference(0, 300);
    reference.setParameter(kFilterCutoff, 0.9f);
    // CLAP counts the waveforms in whole steps while the core takes 0 to 1, so step 3 of a range
    // ending at 4 becomes 0.75.
    reference.setParameter(kOsc1Waveform, 3.0f / 4.0f);
    renderReference(300, 512);
    expectSameAs(512);

    // And not before: the same block without the change differs only from 300.
    Instrument unchanged;
    unchanged.setSampleRate(kRate);
    unchanged.setParameter(kFilterCutoff, 0.2f);
    unchanged.processMidi(0x90, 45, 127);
    std::vector<float> l(512), r(512);
    unchanged.render(l.data(), r.data(), 512);
    // Rendered twice into the same buffers, so that l and r end up holding the second block, as
    // the host's buffers do.
    unchanged.render(l.data(), r.data(), 512);
    EXPECT_EQ(std::memcmp(l.data(), host.left.data(), 300 * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(l.data() + 300, host.left.data() + 300, 212 * sizeof(float)), 0);
}

// A short song with parameter moves, tempo changes and notes, every event at
// a block start, against the core driven the VST 2 way.
TEST_F(ClapProcess, BitIdenticalWithTheCoreAtBlockStartEvents) {
    // The sizes include the edges: block 2 has a single frame and still carries two parameter
    // changes, and block 6 has none at all.
    const std::uint32_t blocks[] = {64, 512, 1, 333, 4096, 128, 0, 700, 2048, 256, 1000, 96};
    clap_event_transport transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
    int n = 0;
    for (const std::uint32_t frames : blocks) {
        SCOPED_TRACE(n);
        EventList events;
        // The core's calls are stored and made only after setTempo below, so tempo comes first,
        // then the events in their order, then the audio.
        std::vector<std::function<void()>> vst2;
        const auto note = [&](bool on, std::int16_t key, double velocity,
                              std::uint8_t midiVelocity) {
            if (on) {
                events.noteOn(0, key, velocity);
            } else {
                events.noteOff(0, key);
            }
            // on, key and midiVelocity are copied because they are parameters of note and are gone
            // by the time the stored call runs.
            vst2.push_back([&, on, key, midiVelocity] {
                reference.processMidi(on ? 0x90 : 0x80, static_cast<std::uint8_t>(key),
                                      midiVelocity);
            });
        };
        // Takes each value twice, in CLAP's range and normalised. Delay time 1.0 pairs with 1/7
        // because its last step is 7, and pass type 2.0 with 2/3 because its last step is 3.
        const auto param = [&](ParameterIndex index, double clap, float normalised) {
            events.param(0, idOf(index), clap);
            vst2.push_back([&, index, normalised] { reference.setParameter(index, normalised); });
        };
        switch (n) {
        case 0:
            param(kDelayOn, 1.0, 1.0f);
            param(kDelayMix, 0.4, 0.4f);
            param(kDelayTime, 1.0, 1.0f / 7.0f);
            param(kOsc2Waveform, 3.0, 3.0f / 4.0f);
            note(true, 48, 100.0 / 127.0, 100);
            break;
        case 2:
            param(kFilterPassType, 2.0, 2.0f / 3.0f);
            param(kFilterCentreWidth, 0.3, 0.3f);
            break;
        case 3:
            note(false, 48, 0.0, 0);
            note(true, 55, 1.0, 127);
            param(kDelayFbMode, 2.0, 1.0f);
            break;
        case 5:
            param(kFilterPassType, 3.0, 1.0f);
            param(kFilterCentreWidth, 0.7, 0.7f);
            param(kFilterSlopeType, 2.0, 1.0f);
            break;
        case 8:
            note(false, 55, 0.0, 0);
            param(kOscRelease, 0.6, 0.6f);
            break;
        case 9:
            // 0.5 * 127 is 63.5, so this also pins the rounding: the plug-in must arrive at 64,
            // not 63.
            note(true, 60, 0.5, 64);
            param(kFilterEgOn, 1.0, 1.0f);
            break;
        default:
            break;
        }
        const double tempo = n < 4 ? 120.0 : (n < 8 ? 97.5 : 140.0);
        transport.tempo = tempo;
        // Block 10 gets no transport at all, and the reference then expects 140.
        host.process(frames, events, n == 10 ? nullptr : &transport);

        reference.setTempo(n == 10 ? 140.0 : tempo);
        for (auto& apply : vst2) {
            apply();
        }
        renderReference(0, frames);
        expectSameAs(frames);
        ++n;
    }
}

TEST_F(ClapProcess, TempoFromTheTransportAndItsEvents) {
    // The delay's time follows the tempo: two hosts at different tempi differ.
    const auto render = [](double bpm, bool asEvent) {
        ClapTestHost h;
        h.activate(kRate);
        h.startProcessing();
        EventList events;
        if (asEvent) {
            events.tempo(0, bpm);
        }
        events.param(0, idOf(kDelayOn), 1.0);
        events.param(0, idOf(kDelayMix), 0.5);
        events.param(0, idOf(kDelayTime), 0.0);
        events.noteOn(0, 60);
        events.noteOff(400, 60);
        clap_event_transport transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
        transport.tempo = bpm;
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            h.process(1024, events, asEvent ? nullptr : &transport);
            // A block without a transport plays at 140 unless an event says otherwise.
            events.clear();
            if (asEvent) {
                events.tempo(0, bpm);
            }
            // Keeps the left channel alone: 20 blocks of 1024 make 20480 samples, which leaves the
            // delay time to be heard after the note ends at frame 400.
            out.insert(out.end(), h.left.begin(), h.left.begin() + 1024);
        }
        return out;
    };
    // 140 is also the tempo without a transport, so it is the pair at 90 that shows the tempo
    // event being followed. The unequal pair shows that tempo changes the sound at all.
    EXPECT_EQ(render(140.0, false), render(140.0, true));
    EXPECT_NE(render(140.0, false), render(90.0, false));
    EXPECT_EQ(render(90.0, false), render(90.0, true));
}

TEST_F(ClapProcess, MidiDialectAndChoke) {
    EventList events;
    events.midi(10, 0x90, 60, 90);
    events.midi(200, 0x80, 60, 0);
    host.process(400, events);
    renderReference(0, 10);
    reference.processMidi(0x90, 60, 90);
    renderReference(10, 200);
    reference.processMidi(0x80, 60, 0);
    renderReference(200, 400);
    expectSameAs(400);

    // A choke of every key releases the sounding note.
    events.clear();
    events.noteOn(0, 64);
    // Key -1 addresses every key. Only 64 is held here, so the reference needs just one note-off,
    // at the same frame.
    events.choke(100, -1);
    host.process(300, events);
    reference.processMidi(0x90, 64, 100);
    renderReference(0, 100);
    reference.processMidi(0x80, 64, 0);
    renderReference(100, 300);
    expectSameAs(300);
}

} // namespace
} // namespace quor::claptest
