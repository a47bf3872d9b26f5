/*
 * Turns an instrument's settings into a checksummed text blob and back. Saving writes a version
 * line, one line per row of the parameter table, the pole radius and last a CRC over all of that.
 * Loading runs the other way in two stages: Reader checks the whole text and fills a Parsed, and
 * after that succeeds the values go to the instrument. A refused blob therefore never leaves the
 * instrument half changed. The filter's mode settings are applied first, and the values it keeps
 * across modes go in last through one separate call.
 */
#include "core/InstrumentState.h"

#include "core/Instrument.h"
#include "core/ParameterTable.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace quor {

namespace {

constexpr std::string_view kHeader = "quor-state ";
constexpr std::string_view kChecksumKey = "crc32";
constexpr std::string_view kPoleRadiusKey = "filter_pole_radius";

void appendLine(std::string& text, std::string_view key, float value) {
    std::array<char, 32> digits{};
    // Shortest form that reads back as the same float.
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(key).append("=").append(digits.data(), written.ptr).append("\n");
}

// The whole text must be one number: "0.5x" stops the parser before the x and is refused, as is
// empty text. from_chars also accepts "inf" and "nan", so the finite test is needed as well.
std::optional<float> readFloat(std::string_view text) {
    float value = 0.0f;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Exactly eight digits are required, so a shortened checksum cannot pass as a smaller number, and
// eight hex digits cannot overflow 32 bits.
std::optional<std::uint32_t> readHex(std::string_view text) {
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 16);
    if (text.size() != 8 || result.ec != std::errc{} || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// What a blob says, checked whole before anything of it is applied.
struct Parsed {
    // Both arrays are indexed by ParameterIndex; a value means something only where its given flag
    // is set.
    std::array<float, kNumParams> values{};
    std::array<bool, kNumParams> given{};
    // This is the width knob's normalised value from 0 to 1, not the radius itself.
    float poleRadius = 0.0f;
    bool poleRadiusGiven = false;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text(text) {}

    InstrumentState::LoadResult parse(Parsed& parsed) {
        // The newline in the pattern makes the key start a line. It belongs to the body, since
        // save computes the checksum after ending the last value line.
        const std::size_t checksumAt = text.rfind("\ncrc32=");
        if (checksumAt == std::string_view::npos) {
            return fail("the state is cut short (no checksum)");
        }
        const std::string_view body = text.substr(0, checksumAt + 1);
        std::string_view checksumLine = text.substr(checksumAt + 1);
        // Without the final newline the blob may have lost its end, even if all eight digits are
        // there.
        if (!checksumLine.ends_with('\n')) {
            return fail("the state is cut short");
        }
        checksumLine.remove_suffix(1);
        // Skips the six characters of "crc32=". Anything after the checksum line makes the rest
        // longer than eight characters, so readHex refuses it.
        const auto stored = readHex(checksumLine.substr(kChecksumKey.size() + 1));
        if (!stored || *stored != InstrumentState::checksum(body)) {
            return fail("the state is damaged (checksum mismatch)");
        }
        return parseBody(body, parsed);
    }

private:
    static InstrumentState::LoadResult fail(std::string why) { return {false, std::move(why)}; }

    InstrumentState::LoadResult parseBody(std::string_view body, Parsed& parsed) {
        // The body ends with a newline by construction, so this search and the one for each line
        // below always find one.
        const std::size_t headerEnd = body.find('\n');
        const std::string_view header = body.substr(0, headerEnd);
        if (!header.starts_with(kHeader)) {
            return fail("not a Quor state");
        }
        int version = 0;
        const std::string_view number = header.substr(kHeader.size());
        const auto result = std::from_chars(number.data(), number.data() + number.size(), version);
        if (result.ec != std::errc{} || result.ptr != number.data() + number.size() ||
            version < 1) {
            return fail("not a Quor state");
        }
        if (version > InstrumentState::kVersion) {
            return fail("the state comes from a newer version of Quor");
        }
        body.remove_prefix(headerEnd + 1);
        while (!body.empty()) {
            const std::size_t end = body.find('\n');
            const std::string_view line = body.substr(0, end);
            body.remove_prefix(end + 1);
            if (const auto failed = parseLine(line, parsed); !failed.ok) {
                return failed;
            }
        }
        return {true, {}};
    }

    InstrumentState::LoadResult parseLine(std::string_view line, Parsed& parsed) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail("the state has a malformed line");
        }
        const std::string_view key = line.substr(0, equals);
        // The number is checked before the key is looked up, so a bad value is refused even under
        // an unknown key.
        const std::optional<float> value = readFloat(line.substr(equals + 1));
        if (!value) {
            return fail("the state has no valid number for '" + std::string(key) + "'");
        }
        // Every value the instrument saves is normalised: one outside 0 to 1
        // comes from damage or another program, never from a save.
        if (*value < 0.0f || *value > 1.0f) {
            return fail("the state's value for '" + std::string(key) + "' is outside 0 to 1");
        }
        if (key == kPoleRadiusKey) {
            return take(parsed.poleRadiusGiven, parsed.poleRadius, *value, key);
        }
        const std::optional<ParameterIndex> index = parameterBySymbol(key);
        if (!index) {
            return {true, {}}; // from a later version, or a parameter since retired
        }
        const auto slot = static_cast<std::size_t>(*index);
        return take(parsed.given[slot], parsed.values[slot], *value, key);
    }

    // The flag, not the value, tells a repeat, so a second line is refused even when it gives the
    // same number.
    static InstrumentState::LoadResult take(bool& given, float& slot, float value,
                                            std::string_view key) {
        if (given) {
            return fail("the state names '" + std::string(key) + "' twice");
        }
        given = true;
        slot = value;
        return {true, {}};
    }

    std::string_view text;
};

// The plain read of the resonance gives 0 while the filter's mode leaves it unused. Saving that
// would lose the setting, so the two mode-bound values come from what the filter keeps.
float keptValue(const Instrument& instrument, ParameterIndex index) {
    switch (index) {
    case kFilterResonance:
        return instrument.keptResonance();
    case kFilterCentreWidth:
        return instrument.keptCentreWidth();
    default:
        return instrument.getParameter(index);
    }
}

} // namespace

// Bitwise CRC with the reflected polynomial: 0 minus the low bit is all ones or all zeros, which
// applies the polynomial without a branch. Empty input gives 0, and "123456789" gives cbf43926.
std::uint32_t InstrumentState::checksum(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed; without the cast a byte from 0x80 up would spread its sign into the
        // upper bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::vector<std::uint8_t> InstrumentState::save(const Instrument& instrument) {
    std::string text(kHeader);
    text.append(std::to_string(kVersion)).append("\n");
    for (const Parameter& row : parameterTable) {
        const auto index = static_cast<ParameterIndex>(&row - parameterTable.data());
        appendLine(text, row.symbol, keptValue(instrument, index));
    }
    appendLine(text, kPoleRadiusKey, instrument.keptPoleRadius());
    std::array<char, 9> hex{};
    const std::uint32_t crc = checksum(text);
    for (int digit = 0; digit < 8; ++digit) {
        // The highest four bits come first: for 0x5d2c1a0b, digit 0 shifts by 28 and gives '5'.
        // Leading zeros stay, as readHex needs all eight digits.
        hex[static_cast<std::size_t>(digit)] = "0123456789abcdef"[(crc >> (28 - 4 * digit)) & 0xFu];
    }
    text.append(kChecksumKey).append("=").append(hex.data(), 8).append("\n");
    return {text.begin(), text.end()};
}

InstrumentState::LoadResult InstrumentState::load(Instrument& instrument,
                                                  std::span<const std::uint8_t> blob) {
    if (blob.size() > kMaxSize) {
        return {false, "the state is too large to be Quor's"};
    }
    const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());
    Parsed parsed;
    if (LoadResult result = Reader(text).parse(parsed); !result.ok) {
        return result;
    }
    // A parameter the blob does not name goes to its default rather than keeping the instrument's
    // current value.
    const auto valueOf = [&parsed](ParameterIndex index) {
        const auto slot = static_cast<std::size_t>(index);
        return parsed.given[slot] ? parsed.values[slot] : parameterTable[slot].defaultValue;
    };
    // The order matters: the cutoff's setter picks its curve by the pass type, which must already
    // be the saved one.
    for (const ParameterIndex index : restoreOrder()) {
        // The two the filter keeps across modes land below, each in its own slot.
        if (index != kFilterResonance && index != kFilterCentreWidth) {
            instrument.setParameter(index, valueOf(index));
        }
    }
    instrument.restoreKept(valueOf(kFilterResonance), valueOf(kFilterCentreWidth),
                           parsed.poleRadiusGiven
                               ? parsed.poleRadius
                               : parameterTable[kFilterCentreWidth].defaultValue);
    return {true, {}};
}

} // namespace quor
