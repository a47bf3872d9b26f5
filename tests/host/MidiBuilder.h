#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace quor::testing {

// Builds Standard MIDI Files byte by byte for tests, including broken ones.
class MidiBuilder {
public:
    class Track {
    public:
        Track& delta(std::uint32_t ticks);
        Track& raw(std::initializer_list<std::uint8_t> bytes);
        Track& noteOn(std::uint32_t ticks, int channel, int key, int velocity);
        Track& noteOff(std::uint32_t ticks, int channel, int key);
        Track& tempo(std::uint32_t ticks, std::uint32_t microsecondsPerQuarter);
        Track& sysex(std::uint32_t ticks, std::vector<std::uint8_t> data);
        Track& meta(std::uint32_t ticks, std::uint8_t type, std::vector<std::uint8_t> data);
        Track& end(std::uint32_t ticks = 0);

        std::vector<std::uint8_t> bytes;
    };

    // A header declaring `tracks.size()` tracks, then one MTrk chunk per track.
    static std::vector<std::uint8_t> file(int format, std::uint16_t division,
                                          const std::vector<Track>& tracks);
    static void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value);
    static void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
};

} // namespace quor::testing
