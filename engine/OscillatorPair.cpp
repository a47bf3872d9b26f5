/*
 * Hands each note, velocity, rate and phase reset to both oscillators so they run in step, while
 * at() reaches one alone for settings such as pan.
 */
#include "engine/OscillatorPair.h"

namespace quor {

StereoFrame OscillatorPair::render() {
    const StereoFrame first = oscillator1.render();
    const StereoFrame second = oscillator2.render();
    return {first.left + second.left, first.right + second.right};
}

// Waveform, pan and amp are read once per call, so a change from another thread is heard from the
// next block.
void OscillatorPair::renderBlock(float* left, float* right, std::int32_t frames) {
    Oscillator::renderSum(oscillator1, oscillator2, left, right, frames);
}

void OscillatorPair::setSampleRate(std::uint32_t rate) {
    oscillator1.setSampleRate(rate);
    oscillator2.setSampleRate(rate);
}

void OscillatorPair::setNote(std::uint8_t key) {
    oscillator1.setNote(key);
    oscillator2.setNote(key);
}

void OscillatorPair::setVelocity(float velocity) {
    oscillator1.setVelocity(velocity);
    oscillator2.setVelocity(velocity);
}

void OscillatorPair::resetPhases() {
    oscillator1.resetPhase();
    oscillator2.resetPhase();
}

Oscillator* OscillatorPair::at(std::int32_t index) {
    // A negative index becomes a huge one, -1 giving 4294967295, so the one size test rejects both
    // ends.
    const auto slot = static_cast<std::uint32_t>(index);
    return slot < table.size() ? table[slot] : nullptr;
}

const Oscillator* OscillatorPair::at(std::int32_t index) const {
    const auto slot = static_cast<std::uint32_t>(index);
    return slot < table.size() ? table[slot] : nullptr;
}

} // namespace quor
