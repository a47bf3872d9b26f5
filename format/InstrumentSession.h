#pragma once

#include "common/Relaxed.h"
#include "common/Tempo.h"
#include "core/DisplayText.h"
#include "core/Instrument.h"
#include "core/InstrumentState.h"
#include "format/Presentation.h"
#include "format/SessionEvent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quor {

// The instrument core as every plug-in format drives it: activation at a
// rate, the tempo rule, rendering a block in runs between its timed events,
// what a change altered beyond its own value, texts for any value and the
// parse of typed text, and the saved state. A format adapter translates its
// host's calls into these and adds nothing to the sound.
//
// Threads: [audio thread] a Block and everything it calls; [main thread]
// activation, state and texts for values other than the current one; [any
// thread] setting and reading parameters (the core's settings are relaxed
// atomics, heard from the next rendered frame).
class InstrumentSession {
public:
    // Told of every parameter change the session applies, on the thread
    // that applied it, with what else the change altered.
    class Listener {
    public:
        virtual ~Listener() = default;
        // [any thread; audio thread for a block's events]
        virtual void parameterChanged(ParameterIndex index, const Presentation::Change& change,
                                      bool onAudioThread) = 0;
    };

    // One process call: renders in runs between the block's events, each
    // event taking effect from its own frame. An event earlier than one
    // before it (out of order) takes effect where the run has got to; one
    // beyond the block, after its last frame. [audio thread]
    class Block {
    public:
        Block(InstrumentSession& session, float* left, float* right, std::uint32_t frames);
        ~Block() { finish(); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        void apply(const SessionEvent& event);
        // Renders up to a frame (the end of the block at most), for a format
        // that changes settings of its own there.
        void renderTo(std::uint32_t until);
        // Renders the rest of the block; the destructor does it too.
        void finish();

    private:
        InstrumentSession& session;
        float* left;
        float* right;
        std::uint32_t frames;
        std::uint32_t done = 0;
    };

    InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // [main thread] Null for none; the listener outlives the session's use of it.
    void setListener(Listener* newListener) { listener = newListener; }

    // [main thread, processing off] The host's sample rate; the instrument's
    // lengths and designs follow it at once.
    void activate(double sampleRate);
    void deactivate() { active = false; }
    bool isActive() const { return active.load(std::memory_order_relaxed); }

    // [audio thread] The tempo the host reports now. One that is no tempo
    // (not a positive finite number) leaves the last one reported in force,
    // 140 BPM until the first.
    void reportTempo(double bpm);
    double tempo() const { return lastTempo; }

    // [audio thread] Whether every further frame is exactly zero until the
    // next event or setting: no voice sounds, and the delay is off or has
    // played nothing but zeros for as long as its line. A format may then
    // report silence and let the host stop calling it.
    bool isSilent() const;
    // [main thread] The frames that can still sound after the last note
    // ends: the release, then the echoes until they fall below the smallest
    // float. Nothing where the feedback never lets them decay.
    std::optional<std::uint64_t> tailFrames() const;
    // [audio thread] How many exactly zero frames, both channels, close what
    // was rendered since the voice went quiet and the last setting.
    std::uint64_t trailingZeroFrames() const { return zeroFrames; }

    // [audio thread] Applies an event at once, outside any block's timing.
    void apply(const SessionEvent& event);
    // [audio thread] The key of the note that sounds now, which a host's
    // "any key" note off releases; nothing when none does.
    std::optional<std::uint8_t> soundingKey() const;

    // [any thread] Applies a normalised value and tells the listener. Returns
    // false when nothing was applied (a NaN for a non-switch).
    //
    // The host owns the values: one set for a parameter that the filter's
    // mode leaves unused (the resonance of a 6 dB low-pass) is held, read
    // back and saved, and played once a mode uses it.
    bool setParameter(ParameterIndex index, float normalised, bool onAudioThread = false);
    // [any thread] The value as the host last set it, or as the instrument
    // plays it where that has moved since (a mode change, a restore).
    float value(ParameterIndex index) const;

    // [main thread] The display text of any value of a parameter, in the
    // current settings (the filter mode, the band's centre), with its unit
    // after it when asked.
    DisplayText textFor(ParameterIndex index, float normalised, bool withUnit) const;
    // [any thread] The normalised value of a text as the display or a user
    // writes it: with or without the unit, or exactly what the parameter
    // shows now (the "-" of an unused one) for its current value.
    std::optional<float> parse(ParameterIndex index, std::string_view text) const;

    // [main thread] The core's state blob.
    std::vector<std::uint8_t> saveState() const;
    // [main thread] Refused whole, with the state kept, unless it is good.
    bool loadState(std::span<const std::uint8_t> blob);
    // [main thread] Reads a blob through `read(buffer, capacity)`, which
    // returns the bytes it gave, 0 at the end or a negative count on error,
    // never past the largest blob the core takes. Nothing on error.
    template <typename Read> static std::optional<std::vector<std::uint8_t>> readBlob(Read&& read);
    static constexpr std::size_t kMaxStateSize = InstrumentState::kMaxSize;

    Instrument& instrument() { return core; }
    const Instrument& instrument() const { return core; }

private:
    void notify(ParameterIndex index, const Presentation& before, bool onAudioThread);
    // Keeps a value the current mode leaves unused where the modes that use
    // it will find it.
    void keepUnused(ParameterIndex index, float normalised);
    // Takes the values of the parameters used in some modes only from the
    // instrument wherever the current mode plays them.
    void captureInUse();

    static bool usedInSomeModes(ParameterIndex index);
    // [audio thread] Counts the zero frames that close a rendered run.
    void watchSilence(const float* left, const float* right, std::uint32_t frames);

    Instrument core;
    // [main thread] Where textFor shows a value that is not the current one;
    // made at the first such text.
    mutable std::unique_ptr<Instrument> scratch;
    Listener* listener = nullptr;
    // What the host last set for the parameters used in some modes only,
    // while the current mode leaves them unused.
    std::array<Relaxed<float>, kNumParams> unusedValues{};
    std::atomic<bool> active{false};
    // [main thread] The rate activated at.
    double sampleRate = 44100.0;
    // Bumped by every setting, so the audio thread hears that its silence
    // may be over.
    std::atomic<std::uint32_t> settingsChanged{0};
    // The delay's length in frames as the audio thread last played it.
    std::atomic<std::uint32_t> echoLength{0};
    // [audio thread]
    double lastTempo = kDefaultTempo;
    std::uint64_t zeroFrames = 0;
    std::uint32_t settingsSeen = 0;
    int lastKey = -1;
};

template <typename Read>
std::optional<std::vector<std::uint8_t>> InstrumentSession::readBlob(Read&& read) {
    std::vector<std::uint8_t> blob;
    std::uint8_t chunk[4096];
    for (;;) {
        const std::int64_t got = read(chunk, static_cast<std::int64_t>(sizeof chunk));
        if (got == 0) {
            return blob;
        }
        if (got < 0 || static_cast<std::uint64_t>(got) > sizeof chunk) {
            return std::nullopt;
        }
        blob.insert(blob.end(), chunk, chunk + got);
        if (blob.size() > kMaxStateSize) {
            return std::nullopt;
        }
    }
}

} // namespace quor
