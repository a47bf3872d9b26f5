#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

class Instrument;

// The instrument's saved state, for formats where the plug-in saves and
// restores itself (CLAP, VST3). It is text, one `symbol=value` line per
// parameter keyed by the stable symbols, after a version line and before a
// checksum line:
//
//   quor-state 1
//   osc1_wave=0.25
//   ...
//   crc32=5d2c1a0b
//
// Values are normalised and written so that they read back bit for bit. The
// resonance and the band width are the values the filter keeps even while
// another mode leaves them unused, and `filter_pole_radius` is the notch's
// use of the width knob, so a restore brings back every mode.
//
// Reading is tolerant where versions may differ and strict where the bytes are
// damaged: unknown keys are skipped, a missing parameter takes its default,
// but a blob without its header, with a bad line, a repeated key, a value that
// is not a number from 0 to 1, or a checksum that does not match is rejected whole,
// and the instrument keeps its current state.
class InstrumentState {
public:
    static constexpr int kVersion = 1;
    // Far above what any version writes; a larger blob is refused unread.
    static constexpr std::size_t kMaxSize = 64 * 1024;

    struct LoadResult {
        bool ok = false;
        std::string error; // why it was refused; empty when ok
    };

    // The CRC-32 (IEEE) of the bytes before the checksum line, as the
    // checksum line gives it.
    static std::uint32_t checksum(std::string_view bytes);

    // [main thread] Reads every setting; may run while the audio thread renders.
    static std::vector<std::uint8_t> save(const Instrument& instrument);
    // [main thread] Applies the blob, dependent parameters after those they
    // follow; on any error nothing is applied.
    static LoadResult load(Instrument& instrument, std::span<const std::uint8_t> blob);
};

} // namespace quor
