#pragma once

#include "common/Relaxed.h"
#include "common/Tempo.h"
#include "core/DisplayText.h"
#include "core/ParameterTable.h"
#include "engine/SynthEngine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor {

// The instrument as every plug-in format shares it: the sound engine, the
// parameters with their mapping, read-back and texts, and the tempo and
// sample-rate hand-over. A format adapter translates its host's calls into
// these and adds nothing to the sound.
//
// Threads: render() and processMidi() run on the audio thread, one after the
// other; setTempo() too, between blocks. Parameter changes and every text or
// value query may come from any thread while the audio thread renders: the
// settings are relaxed atomics, so a change is heard from the next rendered
// frame and read back at once on the thread that made it.
class Instrument {
public:
    Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // [processing off] Rounded to whole Hz in double precision; a rate that
    // is not a number, negative or absurdly high saturates (0 reaches the
    // engine as 44100).
    void setSampleRate(double rate);
    // [audio thread] The host's tempo, between blocks. Compared in double, so
    // a tempo that no float holds exactly reaches the engine every time, and
    // a NaN never compares equal.
    void setTempo(double bpm);
    // [audio thread]
    void processMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // [audio thread] Renders frames into either channel; a null channel is
    // skipped, but the engine still runs so that notes and echoes stay in time.
    void render(float* left, float* right, std::int32_t frames);

    // [any thread] Applies a normalised value. A value that is not a number
    // is dropped, except that a switch reads it as off. Returns the value as
    // taken, or nothing when nothing was applied (also for an unknown index).
    std::optional<float> setParameter(std::int32_t index, float value);
    // [any thread] The normalised value as it reads back; 0 for an unknown index.
    float getParameter(std::int32_t index) const;
    // [any thread] The texts; empty for an unknown index.
    std::string_view name(std::int32_t index) const;
    std::string_view label(std::int32_t index) const;
    DisplayText displayText(std::int32_t index) const;
    // The editor's read-out: the display text, except that the band width
    // shows the width alone.
    DisplayText readoutText(std::int32_t index) const;
    // The normalised value a typed text stands for, in the current filter
    // mode; nothing if it means none.
    std::optional<float> parseText(std::int32_t index, std::string_view text) const;
    // [any thread] The same, with whether the text had to be clamped or
    // reshaped into a value the display shows.
    std::optional<ParsedText> parseTextFully(std::int32_t index, std::string_view text) const;

    // [any thread] Which of the two parameters sharing the editor's knob the
    // filter uses now; isInUse answers for any index.
    bool isResonanceInUse() const { return engine.isResonanceInUse(); }
    bool isCentreWidthInUse() const { return engine.isCentreWidthInUse(); }
    bool isInUse(std::int32_t index) const;

    // Saved state: the values the instrument keeps for filter modes other
    // than the current one (the resonance, the band's width, the notch's
    // pole radius), so that a restore brings them back too. [any thread]
    float keptResonance() const { return engine.getFilterResonance(); }
    float keptCentreWidth() const { return held(kFilterCentreWidth); }
    float keptPoleRadius() const { return poleRadiusValue; }
    void restoreKept(float resonance, float centreWidth, float poleRadius);

    // For the parameter rows, and tests and tools that look inside.
    SynthEngine& getEngine() { return engine; }
    const SynthEngine& getEngine() const { return engine; }
    // The values that read back as last set rather than from the engine
    // (envelope times, cutoff, band width, damping). [any thread]
    float held(std::int32_t index) const;
    void hold(std::int32_t index, float value);
    // One knob, two meanings: the band's width or the notch's pole radius,
    // each with its own last value. [any thread]
    void applyCentreWidth(float value);
    float readCentreWidth() const;

private:
    void applyBandWidth(float value);
    void applyPoleRadius(float value);

    std::array<Relaxed<float>, kNumParams> heldValues{};
    Relaxed<float> poleRadiusValue{0.0f};
    float tempo = kDefaultTempo;
    SynthEngine engine;
};

} // namespace quor
