#pragma once

#include "core/ParameterTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quor::testing {

// The phrase every factory preset is levelled and compared with: four notes
// climbing in octaves from C2, then middle C held for a bar, at velocity 100
// and 120 BPM, each note released a tenth of a beat before the next.
class TestPhrase {
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr double kTempo = 120.0;
    static constexpr std::uint16_t kTicksPerBeat = 480;
    static constexpr int kVelocity = 100;

    struct Note {
        int key;
        std::uint32_t startBeat;
        std::uint32_t beats;
    };
    static constexpr std::array<Note, 5> kNotes{
        {{36, 0, 1}, {48, 1, 1}, {60, 2, 1}, {72, 3, 1}, {60, 4, 4}}};

    // A note on or off at a frame of the rendering at kSampleRate.
    struct NoteEvent {
        std::uint32_t frame;
        std::uint8_t status;
        std::uint8_t key;
        std::uint8_t velocity;
    };
    // In frame order.
    static std::vector<NoteEvent> noteEvents();

    // A Standard MIDI File of the phrase.
    static std::vector<std::uint8_t> midiFile();
    // Both channels interleaved, as quor-render's raw format writes them,
    // rendered in-process from the instrument's defaults with these values
    // set in restore order; `frames` long.
    static std::vector<float> render(const std::array<float, kNumParams>& values,
                                     std::uint32_t frames);
    // The largest magnitude of the samples, in dBFS.
    static double peakDecibels(const std::vector<float>& samples);
};

} // namespace quor::testing
