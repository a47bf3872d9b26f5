#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quor::fuzz {

// Reads a fuzzer's input as a stream of small numbers. Past the end every read
// answers 0, so any input, however short, is a complete session.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) noexcept : bytes(bytes) {}

    bool empty() const noexcept { return position >= bytes.size(); }
    std::uint8_t byte() noexcept;
    std::int8_t signedByte() noexcept;
    std::uint16_t word() noexcept;
    std::uint32_t u32() noexcept;
    std::uint64_t u64() noexcept;
    // Raw bit patterns, so that every float and double (NaNs, infinities,
    // subnormals) can be reached.
    float floatBits() noexcept;
    double doubleBits() noexcept;

private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

} // namespace quor::fuzz
