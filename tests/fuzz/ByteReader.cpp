/*
 * Builds wider integers, least significant part first, and floating-point bit patterns out of
 * single-byte reads. Every read ends in byte(), which alone moves the position and checks for the
 * end.
 */
#include "tests/fuzz/ByteReader.h"

#include <bit>

namespace quor::fuzz {

std::uint8_t ByteReader::byte() noexcept {
    return empty() ? 0 : bytes[position++];
}

std::int8_t ByteReader::signedByte() noexcept {
    return std::bit_cast<std::int8_t>(byte());
}

// Little-endian, byte by byte: the same input means the same session on any
// machine.
std::uint16_t ByteReader::word() noexcept {
    // Read in its own statement, because the operands of | have no fixed order. Bytes 34 12 give
    // 0x1234; a lone 34 gives 0x0034.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (static_cast<std::uint16_t>(byte()) << 8));
}

std::uint32_t ByteReader::u32() noexcept {
    const std::uint32_t low = word();
    return low | (static_cast<std::uint32_t>(word()) << 16);
}

std::uint64_t ByteReader::u64() noexcept {
    const std::uint64_t low = u32();
    return low | (static_cast<std::uint64_t>(u32()) << 32);
}

float ByteReader::floatBits() noexcept {
    return std::bit_cast<float>(u32());
}

double ByteReader::doubleBits() noexcept {
    return std::bit_cast<double>(u64());
}

} // namespace quor::fuzz
