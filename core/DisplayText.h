#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quor {

// Every name, label and display text of the instrument fits this many bytes
// with its terminating zero. VST 2 hosts pass buffers without a size and its
// nominal eight characters would cut most of ours ("Filter Centre Width" has
// 19), so the plug-in writes each text whole but never more than this.
inline constexpr std::size_t kParameterTextSize = 24;

// A parameter display text under construction, never longer than the host
// text bound allows. Numbers are written as printf writes "%u" and "%.Nf" in
// the C locale, whatever locale the host process has set: a host running in
// a German locale must still read "-6.02", not "-6,02".
class DisplayText {
public:
    DisplayText& append(std::string_view text);
    DisplayText& appendUnsigned(std::uint32_t value);
    DisplayText& appendFixed(double value, int places);

    std::string_view view() const { return {buffer.data(), length}; }
    // Writes the text with its terminating zero; nothing when destination is null.
    void copyTo(char* destination) const;

private:
    static constexpr std::size_t kCapacity = kParameterTextSize - 1;
    std::array<char, kCapacity> buffer{};
    std::size_t length = 0;
};

} // namespace quor
