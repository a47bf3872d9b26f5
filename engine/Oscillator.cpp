#include "engine/Oscillator.h"

#include "engine/WaveTables.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace quor {

namespace {

constexpr std::uint32_t kLastEntry = WaveTables::kTableSize - 1;
constexpr std::uint32_t kDefaultSampleRate = 44100;
// From 2^24 on every float is a whole number, so a phase there has lost its
// position in the cycle; repeated subtraction of 1 would also stall on it.
constexpr float kWholeNumbersOnly = 16777216.0f;

std::uint32_t tableIndex(float phase) {
    // The product is rounded to single precision before truncation on purpose;
    // the clamp keeps even a phase at its extremes (or not a number) inside
    // the table.
    const __m128 position = _mm_set_ss(phase * static_cast<float>(kLastEntry));
    // maxss answers its second operand when the first is not a number, so a
    // NaN phase reads entry 0; no branch on the way.
    const __m128 inside = _mm_min_ss(_mm_max_ss(position, _mm_setzero_ps()),
                                     _mm_set_ss(static_cast<float>(kLastEntry)));
    return static_cast<std::uint32_t>(_mm_cvttss_si32(inside));
}

// Brings a phase above 1 back into (0, 1] with exactly the bits that
// subtracting 1.0f again and again would give: below 2^24 every one of those
// subtractions is exact, so one subtraction of the whole number does the same.
float wrapPhase(float phase) {
    if (!(phase > 1.0f)) {
        return phase;
    }
    if (phase <= 2.0f) {
        return phase - 1.0f;
    }
    if (phase < kWholeNumbersOnly) {
        return phase - (std::ceil(phase) - 1.0f);
    }
    return 1.0f; // any whole number wraps to 1.0, as it does below 2^24
}

// The side panned towards rises to 1.5 s; the far side falls to 0.
StereoFrame spread(float s, float pan) {
    if (pan > 0.0f) {
        return {(pan * 0.5f + 1.0f) * s, (1.0f - pan) * s};
    }
    if (pan < 0.0f) {
        return {(pan + 1.0f) * s, (1.0f - pan * 0.5f) * s};
    }
    return {s, s};
}

// The two factors spread() multiplies a sample by; 1.0f where it keeps the
// sample as it is, which multiplies to the very same bits.
StereoFrame spreadFactors(float pan) {
    return spread(1.0f, pan);
}

// NaN and negatives give 0, so no setting can carry a non-number into audio.
float clampGain(float gain, float top) {
    return gain > 0.0f ? std::min(gain, top) : 0.0f;
}

} // namespace

StereoFrame Oscillator::render() {
    StereoFrame frame;
    if (frequency > 0.0f) {
        const float* table = WaveTables::table(waveform);
        // Read before advancing: the first sample after a reset is entry 0.
        const float s = table[tableIndex(phase)] * velocity * 0.5f;
        frame = spread(s, pan);
        phase = wrapPhase(phase + frequency / static_cast<float>(sampleRate.load()));
    }
    const float gain = amp;
    return {frame.left * gain, frame.right * gain};
}

Oscillator::Run Oscillator::beginRun() const {
    // The step is the same division of the same two numbers on every sample.
    return {WaveTables::table(waveform),
            frequency / static_cast<float>(sampleRate.load()),
            velocity,
            amp,
            spreadFactors(pan),
            phase,
            frequency > 0.0f};
}

inline StereoFrame Oscillator::next(Run& run) {
    if (!run.sounding) {
        return {0.0f * run.gain, 0.0f * run.gain};
    }
    const float s = run.table[tableIndex(run.phase)] * run.velocity * 0.5f;
    run.phase = wrapPhase(run.phase + run.step);
    return {(run.factors.left * s) * run.gain, (run.factors.right * s) * run.gain};
}

void Oscillator::renderSum(Oscillator& first, Oscillator& second, float* left, float* right,
                           std::int32_t frames) {
    Run a = first.beginRun();
    Run b = second.beginRun();
    for (std::int32_t i = 0; i < frames; ++i) {
        const StereoFrame x = next(a);
        const StereoFrame y = next(b);
        left[i] = x.left + y.left;
        right[i] = x.right + y.right;
    }
    first.endRun(a);
    second.endRun(b);
}

void Oscillator::renderBlock(float* left, float* right, std::int32_t frames) {
    Run run = beginRun();
    for (std::int32_t i = 0; i < frames; ++i) {
        const StereoFrame frame = next(run);
        left[i] = frame.left;
        right[i] = frame.right;
    }
    endRun(run);
}

void Oscillator::setWaveform(std::int32_t number) {
    waveform = std::clamp(number, 0, WaveTables::kNumWaveforms - 1);
}

void Oscillator::setPan(float value) {
    if (std::isnan(value)) {
        return;
    }
    pan = value < -1.0f ? -1.0f : std::min(value, 1.0f);
}

void Oscillator::setAmp(float value) {
    amp = clampGain(value, kMaxAmp);
}

void Oscillator::setSampleRate(std::uint32_t rate) {
    sampleRate = rate == 0 ? kDefaultSampleRate : rate;
}

void Oscillator::setFrequency(float hz) {
    // An infinite pitch has no phase step; it plays like any other unusable
    // pitch, at 1 Hz.
    frequency = (hz > 0.0f && std::isfinite(hz)) ? hz : 1.0f;
}

void Oscillator::setNote(std::uint8_t key) {
    if (key > 127) {
        return;
    }
    // The twelfth root is formed first and then raised, both in double, and
    // only the final pitch is narrowed: this is what fixes the pitch bits.
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    const double hz = 440.0 * std::pow(semitone, static_cast<double>(key) - 69.0);
    setFrequency(static_cast<float>(hz));
}

void Oscillator::setVelocity(float value) {
    velocity = clampGain(value, 1.0f);
}

} // namespace quor
