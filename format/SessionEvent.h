#pragma once

#include "core/HostValues.h"
#include "core/ParameterTable.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quor {

// One timed event of a block, as every format's events translate to it: MIDI
// bytes (a format's notes become MIDI note messages here), a parameter's new
// normalised value, or the host's tempo. `frame` counts from the block's
// first frame.
struct SessionEvent {
    enum class Kind : std::uint8_t { midi, parameter, tempo };

    Kind kind = Kind::midi;
    std::uint32_t frame = 0;
    std::array<std::uint8_t, 3> midi{};
    ParameterIndex parameter = kOsc1Waveform;
    float value = 0.0f;
    double tempo = 0.0;

    static constexpr std::uint8_t kNoteOff = 0x80;
    static constexpr std::uint8_t kNoteOn = 0x90;
    static constexpr int kChannels = 16;

    static SessionEvent midiMessage(std::uint32_t frame, std::uint8_t status, std::uint8_t data1,
                                    std::uint8_t data2) {
        return {Kind::midi, frame, {status, data1, data2}};
    }

    // A note with a host's 0-1 velocity; nothing for a key MIDI cannot name.
    // A channel outside MIDI's sixteen plays on the first.
    static std::optional<SessionEvent> note(std::uint32_t frame, bool on, int channel, int key,
                                            double velocity) {
        if (key < 0 || key > 127) {
            return std::nullopt;
        }
        const auto status = static_cast<std::uint8_t>(
            (on ? kNoteOn : kNoteOff) | (channel >= 0 && channel < kChannels ? channel : 0));
        const std::uint8_t midiVelocity = on ? noteOnVelocity(velocity) : noteOffVelocity(velocity);
        return midiMessage(frame, status, static_cast<std::uint8_t>(key), midiVelocity);
    }

    static SessionEvent parameterChange(std::uint32_t frame, ParameterIndex index,
                                        float normalised) {
        SessionEvent event{Kind::parameter, frame};
        event.parameter = index;
        event.value = normalised;
        return event;
    }

    static SessionEvent tempoChange(std::uint32_t frame, double bpm) {
        SessionEvent event{Kind::tempo, frame};
        event.tempo = bpm;
        return event;
    }
};

} // namespace quor
