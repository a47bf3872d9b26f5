#include "engine/Oscillator.h"

#include "common/BlockSize.h"
#include "engine/WaveTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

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
    if (a.sounding && b.sounding) {
        for (std::int32_t done = 0; done < frames; done += kMaxBlock) {
            renderSumPiece(a, b, left + done, right + done, std::min(frames - done, kMaxBlock));
        }
    } else {
        for (std::int32_t i = 0; i < frames; ++i) {
            const StereoFrame x = next(a);
            const StereoFrame y = next(b);
            left[i] = x.left + y.left;
            right[i] = x.right + y.right;
        }
    }
    first.endRun(a);
    second.endRun(b);
}

// In two passes: the phases, which follow each other, one at a time; then
// the table reads and the arithmetic, which do not, four samples per vector
// operation. Each lane does what next() does to its sample.
void Oscillator::renderSumPiece(Run& a, Run& b, float* left, float* right, std::int32_t frames) {
    float phasesA[kMaxBlock];
    float phasesB[kMaxBlock];
    for (std::int32_t i = 0; i < frames; ++i) {
        phasesA[i] = a.phase;
        phasesB[i] = b.phase;
        a.phase = wrapPhase(a.phase + a.step);
        b.phase = wrapPhase(b.phase + b.step);
    }
    std::int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const Quad x = levels(a, phasesA + i);
        const Quad y = levels(b, phasesB + i);
        const Quad sumLeft = (a.factors.left * x) * a.gain + (b.factors.left * y) * b.gain;
        const Quad sumRight = (a.factors.right * x) * a.gain + (b.factors.right * y) * b.gain;
        std::memcpy(left + i, &sumLeft, sizeof sumLeft);
        std::memcpy(right + i, &sumRight, sizeof sumRight);
    }
    for (; i < frames; ++i) {
        const float x = level(a, phasesA[i]);
        const float y = level(b, phasesB[i]);
        left[i] = (a.factors.left * x) * a.gain + (b.factors.left * y) * b.gain;
        right[i] = (a.factors.right * x) * a.gain + (b.factors.right * y) * b.gain;
    }
}

float Oscillator::level(const Run& run, float phase) {
    return run.table[tableIndex(phase)] * run.velocity * 0.5f;
}

Oscillator::Quad Oscillator::levels(const Run& run, const float* phases) {
    Quad position;
    std::memcpy(&position, phases, sizeof position);
    position = position * static_cast<float>(kLastEntry);
    const __m128 inside = _mm_min_ps(_mm_max_ps(std::bit_cast<__m128>(position), _mm_setzero_ps()),
                                     _mm_set1_ps(static_cast<float>(kLastEntry)));
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_cvttps_epi32(inside));
    const Quad table = {run.table[index[0]], run.table[index[1]], run.table[index[2]],
                        run.table[index[3]]};
    return table * run.velocity * 0.5f;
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
