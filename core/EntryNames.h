#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quor {

// Entry names of the list parameters, indexed by the component's value. The
// display texts and the editor's menus share them.
inline constexpr std::array<const char*, 2> switchNames{"off", "on"};
inline constexpr std::array<const char*, 5> waveformNames{"Sine", "Square", "Triangle", "Saw",
                                                          "Noise"};
inline constexpr std::array<const char*, 4> passTypeNames{"Low", "High", "Band", "Notch"};
inline constexpr std::array<const char*, 3> slopeTypeNames{"6dB", "12dB", "24dB"};
inline constexpr std::array<const char*, 3> ladderSizeNames{"1-ladder", "2-ladder", "4-ladder"};
inline constexpr std::array<const char*, 8> delayTimeNames{"1/16", "1/8", "3/16", "1/4",
                                                           "1/2",  "1",   "2",    "4"};
inline constexpr std::array<const char*, 3> feedbackModeNames{"None", "Cross", "Ping-Pong"};

// Shown for a component value that has no entry in its list.
inline constexpr const char* kNoEntryName = "-";

template <std::size_t N>
constexpr const char* entryName(const std::array<const char*, N>& names, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return kNoEntryName;
    }
    return names[static_cast<std::size_t>(index)];
}

} // namespace quor
