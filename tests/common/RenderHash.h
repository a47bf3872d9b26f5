#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quor {

// A 64-bit FNV-1a hash over the bits of rendered samples: one number that
// changes when any output bit does.
class Fnv1a {
public:
    void add(float value) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            hash = (hash ^ (bits & 0xFFu)) * 0x100000001B3ull;
            bits >>= 8;
        }
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

// How a failing test prints a hash, ready to paste into its table.
inline std::string hashText(std::uint64_t hash) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace quor
