#pragma once

#include "clap/ClapAbi.h"

namespace quor {

// The preset-discovery factory: one provider that declares the factory bank,
// compiled into the plug-in, as a location inside it, and reads each
// preset's name, category and description to the host's indexer. A preset's
// load key is its FactoryPreset key, which the preset-load extension takes.
//
// Threads: [main thread] every call, as the host's indexer makes them.
class ClapPresetDiscovery {
public:
    static constexpr const char* kProviderId = "com.varnel.quor.factory-presets";
    // The location's name as browsers show it.
    static constexpr const char* kLocationName = "Quor Factory";

    static const clap_preset_discovery_factory& factory();
};

} // namespace quor
