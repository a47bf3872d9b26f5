// The preset-load extension: a factory preset by the load key the
// discovery provider gave the host.
#include "bank/FactoryBank.h"
#include "clap/ClapPlugin.h"

namespace quor {

bool ClapPlugin::loadPreset(std::uint32_t locationKind, const char* location, const char* loadKey) {
    // The key is looked up only for a plug-in location and a non-null key; otherwise the request
    // fails just as an unknown key does.
    const auto found = locationKind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && loadKey != nullptr
                           ? FactoryBank::find(loadKey)
                           : std::nullopt;
    if (!found || !isMainThread(true)) {
        if (hostPresetLoad != nullptr && hostPresetLoad->on_error != nullptr) {
            hostPresetLoad->on_error(host, locationKind, location, loadKey, 0,
                                     "no such Quor factory preset");
        }
        return false;
    }
    const FactoryPreset& preset = FactoryBank::presets()[*found];
    // Order matters: Instrument::applyCentreWidth sends its value to the band width or the pole
    // radius by the pass type in force at that moment.
    for (const ParameterIndex index : restoreOrder()) {
        session.setParameter(index, preset.values[static_cast<std::size_t>(index)]);
    }
    // A separate pass, so that texts depending on another parameter are shown with the whole
    // preset in place.
    for (const ParameterIndex index : restoreOrder()) {
        showInEditor(index, true);
    }
    // INFO is included because a change to or from the notch can change parameter names.
    requestRescan(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_INFO, true);
    if (hostPresetLoad != nullptr && hostPresetLoad->loaded != nullptr) {
        hostPresetLoad->loaded(host, locationKind, location, loadKey);
    }
    return true;
}

// No exception may cross into the host's C call, so one thrown while loading becomes a plain
// false.
const clap_plugin_preset_load ClapPlugin::presetLoad{
    [](const clap_plugin* p, std::uint32_t locationKind, const char* location,
       const char* loadKey) noexcept {
        try {
            return self(p).loadPreset(locationKind, location, loadKey);
        } catch (...) {
            return false;
        }
    },
};

} // namespace quor
