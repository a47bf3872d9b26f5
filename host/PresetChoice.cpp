/*
 * Looks up factory presets by name and hands their values to a plug-in. check() and apply() share
 * one lookup, so a name that passes check() is also found by apply(), and an unknown one raises
 * the same error from both.
 */
#include "host/PresetChoice.h"

#include "bank/FactoryBank.h"
#include "host/UsageError.h"
#include "host/VstPlugin.h"

#include <string>

namespace quor {

namespace {

const FactoryPreset& presetNamed(std::string_view name) {
    const auto found = FactoryBank::find(name);
    if (!found) {
        std::string names;
        for (const FactoryPreset& preset : FactoryBank::presets()) {
            names += (names.empty() ? "" : ", ") + std::string(preset.name);
        }
        throw UsageError("no factory preset is named '" + std::string(name) + "'; the bank has " +
                         names + " (see --list-presets)");
    }
    return FactoryBank::presets()[*found];
}

} // namespace

void PresetChoice::check(std::string_view name) {
    presetNamed(name);
}

void PresetChoice::apply(VstPlugin& plugin, std::string_view name) {
    const FactoryPreset& preset = presetNamed(name);
    // The values are indexed by parameter, not by position in restoreOrder(), so the order of
    // setting can differ from the order of storage.
    for (const ParameterIndex index : restoreOrder()) {
        plugin.setParameter(index, preset.values[static_cast<std::size_t>(index)]);
    }
}

void PresetChoice::list(std::ostream& out) {
    // Tabs separate the fields, so names and descriptions may contain spaces.
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        out << preset.name << '\t' << preset.category << '\t' << preset.description << '\n';
    }
}

} // namespace quor
