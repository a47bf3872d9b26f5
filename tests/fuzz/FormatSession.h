#pragma once

#include "tests/fuzz/HostSession.h"

#include <cstdint>
#include <span>

namespace quor::fuzz {

// One host session on one format's built module, read from bytes: the first
// byte picks the format (VST 2, VST 3, CLAP, LV2) and its sample rate, the
// rest are host calls through the shared test drivers: settings with any
// float, blocks of 0 to 4096 frames with MIDI at any frame and any tempo or
// none, read-backs, saved states restored whole or damaged. It checks that
// the output stays finite, every value reads back within 0 to 1, a state the
// plug-in saved loads again, and a refused one changes nothing. [one thread]
SessionReport runFormatSession(std::span<const std::uint8_t> bytes);

// The saved-state parser alone: any bytes are refused with the instrument
// as it was, or taken as values that read back in range and save again to
// bytes that load to the same values.
SessionReport runStateSession(std::span<const std::uint8_t> bytes);

} // namespace quor::fuzz
