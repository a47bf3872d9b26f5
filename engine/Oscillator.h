#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"

#include <cstdint>

namespace quor {

// One wavetable oscillator with velocity, pan and level.
// Pitch, velocity and phase belong to the audio thread (note handling);
// waveform, pan, amp and rate may be set from any thread.
class Oscillator {
public:
    // The highest level an oscillator accepts (+60 dB). The parameter reaches
    // only 1.0; the cap keeps an absurd host value from overflowing to
    // infinity and poisoning the filter and delay memories.
    static constexpr float kMaxAmp = 1000.0f;

    Oscillator() = default;
    Oscillator(const Oscillator&) = delete;
    Oscillator& operator=(const Oscillator&) = delete;

    StereoFrame render(); // [audio thread]
    // [audio thread] render() for `frames` samples, into left and right.
    void renderBlock(float* left, float* right, std::int32_t frames);

    // [audio thread] Two oscillators summed, as OscillatorPair::render() for
    // `frames` samples: one loop, so the two phases advance side by side.
    static void renderSum(Oscillator& first, Oscillator& second, float* left, float* right,
                          std::int32_t frames);
    void setWaveform(std::int32_t waveform); // [any thread] kept inside 0..4
    void setPan(float pan);                  // [any thread]
    void setAmp(float amp);                  // [any thread] 0..kMaxAmp, NaN is 0
    void setSampleRate(std::uint32_t rate);  // [processing off]
    void setFrequency(float hz);             // [audio thread] non-finite or <= 0 is 1 Hz
    void setNote(std::uint8_t key);          // [audio thread]
    void setVelocity(float velocity);        // [audio thread] 0..1, NaN is 0
    void resetPhase() { phase = 0.0f; }      // [audio thread]

    std::int32_t getWaveform() const { return waveform; }
    float getPan() const { return pan; }
    float getAmp() const { return amp; }
    float getFrequency() const { return frequency; }
    float getVelocity() const { return velocity; }
    float getPhase() const { return phase; }
    void setPhaseForTest(float p) { phase = p; }

private:
    Relaxed<std::uint32_t> sampleRate{44100};
    Relaxed<std::int32_t> waveform{0};
    float frequency = 1.0f;
    Relaxed<float> pan{0.0f};
    Relaxed<float> amp{1.0f};
    float phase = 0.0f;
    float velocity = 1.0f;

    // A block's view: what render() reads, read once, and the phase it
    // carries from sample to sample.
    struct Run {
        const float* table;
        float step;
        float velocity;
        float gain;
        StereoFrame factors;
        float phase;
        bool sounding;
    };
    using Quad = float __attribute__((vector_size(16)));
    Run beginRun() const;
    void endRun(const Run& run) { phase = run.phase; }
    static StereoFrame next(Run& run);
    static float level(const Run& run, float phase);
    static Quad levels(const Run& run, const float* phases);
    static void renderSumPiece(Run& a, Run& b, float* left, float* right, std::int32_t frames);
};

} // namespace quor
