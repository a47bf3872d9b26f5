/*
 * Assembles MIDI files in memory. Track methods append encoded events to a byte vector and return
 * the track, so calls can be chained; file() then puts a header in front and wraps each track in a
 * chunk with its length. Values aren't validated, which lets tests make damaged files with the
 * same calls. The caller must add end-of-track events itself.
 */
#include "tests/host/MidiBuilder.h"

#include <fstream>

namespace quor::testing {

namespace {

// Writes the lowest `bytes` bytes of the value, highest first, and drops the rest. 500000 is
// 0x07A120, so three bytes give 07 A1 20.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

// Splits the value into groups of seven bits, lowest first, then writes them in reverse with the
// top bit set on all but the last. 480 splits into 0x60 and 3 and comes out as 83 60. Five groups
// hold any 32-bit value.
void MidiBuilder::appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    // The body runs at least once, so zero still yields one byte.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
    }
}

MidiBuilder::Track& MidiBuilder::Track::delta(std::uint32_t ticks) {
    appendVariableLength(bytes, ticks);
    return *this;
}

// Adds no delta time. Call delta() first, and leave out the status byte to get running status.
MidiBuilder::Track& MidiBuilder::Track::raw(std::initializer_list<std::uint8_t> values) {
    bytes.insert(bytes.end(), values);
    return *this;
}

// The channel is combined into the status byte unmasked, so it must lie between 0 and 15.
MidiBuilder::Track& MidiBuilder::Track::noteOn(std::uint32_t ticks, int channel, int key,
                                               int velocity) {
    delta(ticks);
    return raw({static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                static_cast<std::uint8_t>(velocity)});
}

// The release velocity is fixed at 64, which the expected messages in the tests rely on.
MidiBuilder::Track& MidiBuilder::Track::noteOff(std::uint32_t ticks, int channel, int key) {
    delta(ticks);
    return raw({static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 64});
}

MidiBuilder::Track& MidiBuilder::Track::tempo(std::uint32_t ticks,
                                              std::uint32_t microsecondsPerQuarter) {
    delta(ticks);
    raw({0xFF, 0x51, 0x03});
    appendBigEndian(bytes, microsecondsPerQuarter, 3);
    return *this;
}

// The data must bring its own closing 0xF7 if one is wanted. The length written counts it.
MidiBuilder::Track& MidiBuilder::Track::sysex(std::uint32_t ticks, std::vector<std::uint8_t> data) {
    delta(ticks);
    bytes.push_back(0xF0);
    appendVariableLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

MidiBuilder::Track& MidiBuilder::Track::meta(std::uint32_t ticks, std::uint8_t type,
                                             std::vector<std::uint8_t> data) {
    delta(ticks);
    bytes.push_back(0xFF);
    bytes.push_back(type);
    appendVariableLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

// Comes out as the delta time followed by FF 2F 00.
MidiBuilder::Track& MidiBuilder::Track::end(std::uint32_t ticks) {
    return meta(ticks, 0x2F, {});
}

std::vector<std::uint8_t> MidiBuilder::file(int format, std::uint16_t division,
                                            const std::vector<Track>& tracks) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, static_cast<std::uint32_t>(format), 2);
    appendBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    // Written as it is, so a division with its top bit set selects SMPTE time.
    appendBigEndian(out, division, 2);
    for (const Track& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        appendBigEndian(out, static_cast<std::uint32_t>(track.bytes.size()), 4);
        out.insert(out.end(), track.bytes.begin(), track.bytes.end());
    }
    return out;
}

void MidiBuilder::write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

} // namespace quor::testing
