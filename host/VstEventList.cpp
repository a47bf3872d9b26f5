/*
 * Builds the event list in storage allocated once by the constructor. addMidi fills the next
 * event, points the next slot at it and raises numEvents, so the list is ready to hand over after
 * each call; clear() starts it again.
 */
#include "host/VstEventList.h"

#include <algorithm>

namespace quor {

namespace {

constexpr std::size_t kHeaderWords = offsetof(vst::VstEvents, events) / sizeof(std::uintptr_t);
static_assert(offsetof(vst::VstEvents, events) % sizeof(std::uintptr_t) == 0);

} // namespace

// At least one slot is reserved, even for a capacity of 0.
VstEventList::VstEventList(std::size_t capacity)
    : midiEvents(capacity), words(kHeaderWords + std::max<std::size_t>(capacity, 1), 0) {
    clear();
}

void VstEventList::clear() noexcept {
    count = 0;
    list()->numEvents = 0;
    list()->reserved = 0;
}

bool VstEventList::addMidi(std::int32_t deltaFrames,
                           std::span<const std::uint8_t> message) noexcept {
    if (count >= midiEvents.size() || message.empty()) {
        return false;
    }
    vst::VstMidiEvent& event = midiEvents[count];
    // Resets fields and data bytes left from an earlier block.
    event = vst::VstMidiEvent{};
    event.type = vst::kVstMidiType;
    event.byteSize = static_cast<std::int32_t>(sizeof(vst::VstMidiEvent));
    event.deltaFrames = deltaFrames;
    const std::size_t used = std::min<std::size_t>(message.size(), 3);
    for (std::size_t i = 0; i < used; ++i) {
        event.midiData[i] = static_cast<char>(message[i]);
    }
    // The pointer stays valid because midiEvents is not resized after construction.
    slots()[count] = reinterpret_cast<vst::VstEvent*>(&event);
    ++count;
    list()->numEvents = static_cast<std::int32_t>(count);
    return true;
}

vst::VstEvents* VstEventList::list() noexcept {
    return reinterpret_cast<vst::VstEvents*>(words.data());
}

vst::VstEvent** VstEventList::slots() noexcept {
    return reinterpret_cast<vst::VstEvent**>(words.data() + kHeaderWords);
}

} // namespace quor
