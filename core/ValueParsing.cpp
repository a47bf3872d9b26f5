/*
 * Reads typed text back as a finite number or as the position of a list entry, and gives nothing
 * when the whole text does not fit. Numbers are trimmed, tried against each unit in turn and then
 * read bare. List entries are matched on folded copies, so case and spacing drop out before any
 * comparison. The work is done on views and fixed buffers, so nothing is allocated.
 */
#include "core/ValueParsing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace quor::parsing {

namespace {

// Only ASCII letters change; other bytes pass through, whatever the process locale.
char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) noexcept {
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// Lower case with every space left out: "24 dB" and "24dB" compare equal.
struct Folded {
    // Room for 64 characters, spaces not counted; a 65th sets overflowed and the copy stops there.
    std::array<char, 64> text{};
    std::size_t length = 0;
    bool overflowed = false;

    explicit Folded(std::string_view source) noexcept {
        for (const char c : source) {
            if (isSpace(c)) {
                continue;
            }
            if (length == text.size()) {
                overflowed = true;
                return;
            }
            text[length++] = lower(c);
        }
    }
    std::string_view view() const noexcept { return {text.data(), length}; }
};

std::optional<double> plainNumber(std::string_view text) noexcept {
    text = trim(text);
    // from_chars takes no leading '+', which people type for gains.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end check turns away "12abc".
    // It also accepts "inf" and "nan", which only the finite check catches.
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string_view trim(std::string_view text) noexcept {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<double> number(std::string_view text, std::span<const Unit> units) noexcept {
    text = trim(text);
    for (const Unit& unit : units) {
        if (endsWithIgnoringCase(text, unit.suffix)) {
            // With a kHz unit of scale 1000, "1.5 kHz" leaves "1.5 ", which plainNumber trims and
            // reads, giving 1500. If what is left is no number, the next unit gets its turn.
            const std::optional<double> value =
                plainNumber(text.substr(0, text.size() - unit.suffix.size()));
            if (value) {
                const double scaled = *value * unit.scale;
                return std::isfinite(scaled) ? std::optional<double>(scaled) : std::nullopt;
            }
        }
    }
    return plainNumber(text);
}

std::optional<std::int32_t> entryIndex(std::string_view text, std::span<const char* const> entries,
                                       std::string_view unit) noexcept {
    const Folded typed(text);
    const Folded foldedUnit(unit);
    // A cut-off copy could equal an entry the user did not type, so overlong text names nothing.
    if (typed.overflowed || typed.length == 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Folded entry(entries[i]);
        const std::string_view name = entry.view();
        // Typed "24" with unit "dB" finds "24dB": the entry folds to "24db" and loses "db". The
        // size test keeps an entry that is only the unit from shrinking to nothing.
        const bool withUnitSpelledOut =
            !unit.empty() && name.size() > foldedUnit.length && name.ends_with(foldedUnit.view()) &&
            name.substr(0, name.size() - foldedUnit.length) == typed.view();
        const std::string_view text = typed.view();
        // The mirror case: "1/4 Bars" folds to "1/4bars" and, without "bars", equals the entry
        // "1/4".
        const bool withUnitAdded = !unit.empty() && text.size() > foldedUnit.length &&
                                   text.ends_with(foldedUnit.view()) &&
                                   text.substr(0, text.size() - foldedUnit.length) == name;
        if (name == text || withUnitSpelledOut || withUnitAdded) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace quor::parsing
