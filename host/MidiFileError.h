#pragma once

#include "host/HostError.h"

#include <cstddef>
#include <string>

namespace quor {

// A Standard MIDI File that cannot be read: what is wrong and the byte offset
// from the start of the file where the reader found it.
class MidiFileError : public HostError {
public:
    MidiFileError(const std::string& problem, std::size_t offset)
        : HostError(problem + " at byte offset " + std::to_string(offset)), problemText(problem),
          byteOffset(offset) {}

    const std::string& problem() const noexcept { return problemText; }
    std::size_t offset() const noexcept { return byteOffset; }

private:
    std::string problemText;
    std::size_t byteOffset;
};

} // namespace quor
