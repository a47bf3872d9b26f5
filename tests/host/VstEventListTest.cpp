/*
 * Fills VstEventList with short MIDI messages and reads the result back through raw bytes and the
 * interface's own structures. The tests cover the layout, the fixed capacity, reuse after clear
 * and the refusal of an empty message.
 */
#include "host/VstEventList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace quor {
namespace {

// The plug-in reads the list through the interface's layout, not our class:
// the count at byte 0, the event pointers from byte 16, each event's bytes
// at their offsets.
TEST(VstEventListTest, LaysOutEventsAsTheInterfaceDoes) {
    VstEventList events(5);
    const std::array<std::uint8_t, 3> noteOn{0x91, 69, 100};
    const std::array<std::uint8_t, 2> program{0xC0, 5};
    for (int i = 0; i < 5; ++i) {
        // Offsets run 0, 10, 20, 30, 40. The fourth message has two bytes and the others three, so
        // both lengths pass through the same list.
        ASSERT_TRUE(events.addMidi(i * 10, i == 3 ? std::span<const std::uint8_t>(program)
                                                  : std::span<const std::uint8_t>(noteOn)));
    }
    EXPECT_FALSE(events.addMidi(0, noteOn)) << "a sixth event overflowed the list";

    const auto* raw = reinterpret_cast<const unsigned char*>(events.list());
    std::int32_t count = 0;
    std::memcpy(&count, raw, sizeof count);
    EXPECT_EQ(count, 5);
    for (int i = 0; i < 5; ++i) {
        const vst::VstEvent* event = nullptr;
        // Pointers are eight bytes apart: the one for event 2 lies at byte 16 + 8 * 2 = 32.
        // Copying it out avoids reading through a class type.
        std::memcpy(&event, raw + 16 + 8 * i, sizeof event);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->type, vst::kVstMidiType);
        EXPECT_EQ(event->byteSize, 32);
        EXPECT_EQ(event->deltaFrames, i * 10);
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        EXPECT_EQ(static_cast<std::uint8_t>(midi->midiData[0]), i == 3 ? 0xC0 : 0x91);
        EXPECT_EQ(static_cast<std::uint8_t>(midi->midiData[1]), i == 3 ? 5 : 69);
        // The program change brings no third byte, so that place must hold 0 and no leftover.
        EXPECT_EQ(static_cast<std::uint8_t>(midi->midiData[2]), i == 3 ? 0 : 100);
    }
}

TEST(VstEventListTest, ClearEmptiesTheListForReuse) {
    VstEventList events(1);
    const std::array<std::uint8_t, 3> noteOn{0x90, 60, 1};
    ASSERT_TRUE(events.addMidi(0, noteOn));
    events.clear();
    EXPECT_EQ(events.list()->numEvents, 0);
    // With a capacity of one, this succeeds only if clear gave the slot back.
    EXPECT_TRUE(events.addMidi(3, noteOn));
    EXPECT_EQ(events.list()->numEvents, 1);
    EXPECT_FALSE(events.addMidi(0, std::span<const std::uint8_t>()));
}

} // namespace
} // namespace quor
