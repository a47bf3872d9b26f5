#pragma once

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
    // [any thread, after build] Table w (0..4), kTableSize entries.
    static const float* table(int waveform);
};

} // namespace quor
