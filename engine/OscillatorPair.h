#pragma once

#include "common/BlockSize.h"
#include "engine/Oscillator.h"

#include <array>
#include <cstdint>

namespace quor {

// The voice's two oscillators, always at the same pitch, summed into one frame.
class OscillatorPair {
public:
    OscillatorPair() = default;
    OscillatorPair(const OscillatorPair&) = delete;
    OscillatorPair& operator=(const OscillatorPair&) = delete;

    StereoFrame render(); // [audio thread]
    // [audio thread] render() for up to kMaxBlock samples, into left and right.
    void renderBlock(float* left, float* right, std::int32_t frames);
    void setSampleRate(std::uint32_t rate); // [processing off]
    void setNote(std::uint8_t key);         // [audio thread]
    void setVelocity(float velocity);       // [audio thread]
    void resetPhases();                     // [audio thread]

    // Index 0 is oscillator 1, index 1 oscillator 2; anything else is null.
    Oscillator* at(std::int32_t index);
    const Oscillator* at(std::int32_t index) const;

private:
    Oscillator oscillator1;
    Oscillator oscillator2;
    std::array<Oscillator*, 2> table{&oscillator1, &oscillator2};
};

} // namespace quor
