#pragma once

#include "core/ParameterTable.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quor {

// One sound of the factory bank, compiled in from its patch file: what a
// host's browser shows and the normalised value of every parameter.
struct FactoryPreset {
    std::string_view name;
    std::string_view category;
    std::string_view description;
    // Stable and unique: the name in lower case, words joined by '-'.
    std::string_view key;
    std::array<float, kNumParams> values;
};

// The factory bank, in the order the browser lists it. [any thread]
class FactoryBank {
public:
    static std::span<const FactoryPreset> presets() noexcept;
    // By name, ignoring case, or by key.
    static std::optional<std::size_t> find(std::string_view nameOrKey) noexcept;
};

} // namespace quor
