/*
 * Searches the table presets() returns from front to back and answers the index of the first entry
 * whose name matches without regard to case or whose key matches exactly; an empty table gives
 * nullopt.
 */
#include "bank/FactoryBank.h"

#include <algorithm>
#include <cctype>

namespace quor {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    // With both ends given, std::equal also compares lengths, so a prefix is no match. Unsigned
    // char keeps non-ASCII bytes in tolower's valid range.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

} // namespace

std::optional<std::size_t> FactoryBank::find(std::string_view nameOrKey) noexcept {
    const auto bank = presets();
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (sameIgnoringCase(bank[i].name, nameOrKey) || bank[i].key == nameOrKey) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace quor
