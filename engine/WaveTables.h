#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace quor {

// The five single-cycle tables every oscillator of the process reads. Entry i
// stands for phase i / 44099, so the last entry is phase 1 exactly.
class WaveTables {
public:
    static constexpr int kNumWaveforms = 5;
    static constexpr int kTableSize = 44100;

    // [any thread] Fills the tables once per process; safe when two instances
    // are constructed at the same moment on different threads.
    static void build();
    // [any thread, after build] Table w (0..4), kTableSize entries. A number
    // outside 0..4 answers the nearest table, so no caller can read outside.
    static const float* table(int waveform) {
        const int w = std::clamp(waveform, 0, kNumWaveforms - 1);
        return storage.data() + static_cast<std::size_t>(w) * kTableSize;
    }

private:
    // Static storage rather than heap: the block lives as long as the process
    // and is zero (silent) until the first build.
    static std::array<float, static_cast<std::size_t>(kNumWaveforms) * kTableSize> storage;
};

} // namespace quor
