#include "engine/WaveTables.h"

#include <cmath>
#include <cstdint>
#include <mutex>

namespace quor {

std::array<float, static_cast<std::size_t>(WaveTables::kNumWaveforms) * WaveTables::kTableSize>
    WaveTables::storage{};

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kLastIndex = 44099.0f;

// The classic linear congruential generator, seeded with 1 on every build so
// the noise cycle is the same in every process and on every run.
class NoiseGenerator {
public:
    std::uint32_t next() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    }

private:
    std::uint32_t state = 1;
};

float sineEntry(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x) * kTwoPi));
}

float squareEntry(float x) {
    return x < 0.5f ? -1.0f : 1.0f;
}

float triangleEntry(float x) {
    const float rising = x < 0.5f ? x : 1.0f - x;
    return rising * 4.0f - 1.0f;
}

float sawEntry(float x) {
    return (x + x) - 1.0f;
}

float noiseEntry(std::uint32_t draw) {
    return static_cast<float>((static_cast<double>(draw) / 32767.0) * 2.0 - 1.0);
}

std::once_flag buildOnce;

} // namespace

void WaveTables::build() {
    std::call_once(buildOnce, [] {
        NoiseGenerator noise;
        float* sine = storage.data();
        float* square = sine + kTableSize;
        float* triangle = square + kTableSize;
        float* saw = triangle + kTableSize;
        float* noiseTable = saw + kTableSize;
        // Increasing order matters for the noise table: entry i is the i-th draw.
        for (int i = 0; i < kTableSize; ++i) {
            // The phase is formed in single precision on purpose; the sine
            // alone is then widened, so every table sees the same x.
            const float x = static_cast<float>(i) / kLastIndex;
            sine[i] = sineEntry(x);
            square[i] = squareEntry(x);
            triangle[i] = triangleEntry(x);
            saw[i] = sawEntry(x);
            noiseTable[i] = noiseEntry(noise.next());
        }
    });
}

} // namespace quor
