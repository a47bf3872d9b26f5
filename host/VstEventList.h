#pragma once

#include "vst/VstAbi.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quor {

// An event list in the interface's layout, sized once and refilled for every
// block, so handing events to a plug-in never allocates. The list and its
// events stay valid until the next clear(), which the interface requires:
// a plug-in may read them up to the end of the following processReplacing.
class VstEventList {
public:
    explicit VstEventList(std::size_t capacity);

    // [audio thread]
    void clear() noexcept;
    // Adds one MIDI message of one to three bytes; answers false when the list
    // is full or the message is empty. [audio thread]
    bool addMidi(std::int32_t deltaFrames, std::span<const std::uint8_t> message) noexcept;

    std::size_t size() const noexcept { return count; }
    std::size_t capacity() const noexcept { return midiEvents.size(); }
    // The list as the plug-in's processEvents takes it. [audio thread]
    vst::VstEvents* list() noexcept;

private:
    vst::VstEvent** slots() noexcept;

    std::vector<vst::VstMidiEvent> midiEvents;
    // The header (count, reserved) followed by one pointer per event; the
    // declared struct has only two pointer slots, so the list is laid out in
    // words of pointer size instead.
    std::vector<std::uintptr_t> words;
    std::size_t count = 0;
};

} // namespace quor
