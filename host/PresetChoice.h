#pragma once

#include <ostream>
#include <string_view>

namespace quor {

class VstPlugin;

// quor-render's view of Quor's factory bank: --preset and --list-presets.
class PresetChoice {
public:
    // Throws UsageError, naming the bank, unless a preset has this name
    // (ignoring case) or key.
    static void check(std::string_view name);
    // Sets every parameter to the preset's value, in the order a host
    // restoring state uses, so it lands on the same sound whatever the plug-in
    // held before. Throws as check().
    static void apply(VstPlugin& plugin, std::string_view name);
    // One line per preset: name, category and description.
    static void list(std::ostream& out);
};

} // namespace quor
