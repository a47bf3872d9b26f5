// libFuzzer entry for the MIDI reader: build with clang, run as
//   quor_midi_fuzzer -max_len=4096 CORPUS_DIR
#include "host/MidiFile.h"
#include "host/MidiFileError.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        quor::MidiFile::parse(std::span<const std::uint8_t>(data, size));
    } catch (const quor::MidiFileError&) {
    }
    return 0;
}
