#pragma once

#include "core/DisplayText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quor {

class Instrument;

// Parameter indices, in the order hosts list them. The index is a position in
// a list; formats that name parameters durably use the row's symbol or id.
enum ParameterIndex : std::int32_t {
    kOsc1Waveform,
    kOsc1Pan,
    kOsc1Amp,
    kOsc2Waveform,
    kOsc2Pan,
    kOsc2Amp,
    kOscAttack,
    kOscDecay,
    kOscSustain,
    kOscRelease,
    kFilterEgOn,
    kFilterAttack,
    kFilterDecay,
    kFilterSustain,
    kFilterRelease,
    kFilterOn,
    kFilterPassType,
    kFilterSlopeType,
    kFilterCutoff,
    kFilterResonance,
    kFilterCentreWidth,
    kDelayOn,
    kDelayTime,
    kDelayFbMode,
    kDelayFeedback,
    kDelayFbDamp,
    kDelayMix,
    kMainAmp,
    kNumParams
};

// A parameter's name and unit label as hosts show them.
struct ParameterText {
    const char* name;
    const char* label;
};

// How a host should present the value: two states, a list of named entries,
// or a knob.
enum class ParameterKind { toggle, list, continuous };

// How a continuous parameter's engine value follows the normalised value:
// in proportion, or along the exponential curve that gives fine control at
// the low end (envelope times, frequencies).
enum class ParameterCurve { linear, exponential };

// The quantity a value is, exactly, where it is one that hosts know: a
// coefficient is the engine's linear quantity itself, 1 being unity.
enum class ParameterUnit { none, coefficient };

// A typed text read back into a normalised value, and how well the value
// matches what was typed.
struct ParsedText {
    float value = 0.0f;
    // The text asks for more than the range holds: value is the nearer end.
    bool clamped = false;
    // The display can never show the text as typed (a pan of 70:40): value
    // is the nearest one it does show.
    bool reshaped = false;
};

// What a parameter does, as functions of the instrument: the mapping of a
// normalised value (0 to 1) to the engine, the read-back, the display text
// and its reverse. Rows with the same behaviour (the two oscillators, the two
// envelopes) share one; the index they are called with tells them apart.
struct ParameterBehaviour {
    // [any thread]
    void (*apply)(Instrument& instrument, ParameterIndex index, float value);
    float (*read)(const Instrument& instrument, ParameterIndex index);
    DisplayText (*show)(const Instrument& instrument, ParameterIndex index);
    // The normalised value whose display a user typed, with or without the
    // unit; nothing when the text means no value of this parameter.
    std::optional<ParsedText> (*parse)(const Instrument& instrument, ParameterIndex index,
                                       std::string_view text);
};

// One row per parameter. The symbol and the id name the parameter in saved
// state, LV2 port symbols and CLAP/VST3 parameter ids: once released, neither
// ever changes, and a new parameter takes a new symbol and a new id.
struct Parameter {
    const char* symbol;
    std::uint32_t id;
    ParameterText text;
    // The texts under the notch pass type, where two parameters change meaning.
    ParameterText notchText;
    ParameterKind kind;
    std::span<const char* const> entries; // the list's entries, by value
    float defaultValue;                   // normalised
    ParameterCurve curve;
    ParameterUnit unit;
    // What the value means where the name alone does not say; empty if the
    // name says it all.
    const char* comment;
    // The parameter's mapping, meaning or use follows the filter's pass type
    // (and for the resonance its slope type): those must land first.
    bool followsFilterMode;
    // Used only in some filter modes (resonance, width); the editor's shared
    // knob shows whichever is in use, and an unused one shows "-".
    bool usedInSomeModes;
    const ParameterBehaviour* behaviour;
};

extern const std::array<Parameter, kNumParams> parameterTable;

// [any thread] The row for an index, or null outside the table.
const Parameter* findParameter(std::int32_t index) noexcept;
// [any thread] The index of the parameter with that symbol, id or name (either
// name, any case); nothing if none has it.
std::optional<ParameterIndex> parameterBySymbol(std::string_view symbol) noexcept;
std::optional<ParameterIndex> parameterById(std::uint32_t id) noexcept;
std::optional<ParameterIndex> parameterByName(std::string_view name) noexcept;
// [any thread] What a user may call a parameter: its symbol, either name, or
// its index as a decimal number.
std::optional<ParameterIndex> parameterByKey(std::string_view key) noexcept;

// The order in which a whole set of values lands so that every parameter
// whose meaning follows another is applied after it (pass and slope types
// before cutoff, resonance and width).
const std::array<ParameterIndex, kNumParams>& restoreOrder() noexcept;

} // namespace quor
