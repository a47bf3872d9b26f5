#pragma once

#include <array>
#include <cstdint>

namespace quor {

// Host parameter indices, in the order the host lists them.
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

// A parameter's name and unit label as the host shows them.
struct ParameterText {
    const char* name;
    const char* label;
};

// One pair of texts per parameter index.
extern const std::array<ParameterText, kNumParams> parameterTable;

// The texts of a parameter whose meaning changes with the filter's pass type.
struct ParameterVariant {
    ParameterIndex index;
    ParameterText text;
};

// Under the notch pass type the slope counts ladder stages and the width knob
// sets the pole radius.
extern const std::array<ParameterVariant, 2> notchParameterTable;

} // namespace quor
