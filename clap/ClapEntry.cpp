// The module's one exported symbol, clap_entry, and the factory behind it.
// This source alone is compiled with default visibility, and the version
// script (QuorClap.map) or module definition (QuorClap.def) exports nothing
// else.

#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"
#include "clap/ClapPresetDiscovery.h"

#include <cstring>

namespace {

std::uint32_t pluginCount(const clap_plugin_factory* /*factory*/) noexcept {
    return 1;
}

const clap_plugin_descriptor* pluginDescriptor(const clap_plugin_factory* /*factory*/,
                                               std::uint32_t index) noexcept {
    return index == 0 ? &quor::ClapPlugin::descriptor() : nullptr;
}

const clap_plugin* createPlugin(const clap_plugin_factory* /*factory*/, const clap_host* host,
                                const char* pluginId) noexcept {
    if (host == nullptr || pluginId == nullptr ||
        std::strcmp(pluginId, quor::ClapPlugin::kId) != 0 ||
        !clapVersionIsCompatible(host->clap_version)) {
        return nullptr;
    }
    try {
        return quor::ClapPlugin::create(host);
    } catch (...) {
        return nullptr;
    }
}

const clap_plugin_factory kFactory{pluginCount, pluginDescriptor, createPlugin};

// Nothing to set up or tear down: every plug-in builds what it needs.
bool entryInit(const char* /*pluginPath*/) noexcept {
    return true;
}

void entryDeinit() noexcept {}

const void* entryFactory(const char* factoryId) noexcept {
    if (factoryId != nullptr && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0) {
        return &kFactory;
    }
    if (factoryId != nullptr &&
        (std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
         std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)) {
        return &quor::ClapPresetDiscovery::factory();
    }
    return nullptr;
}

} // namespace

extern "C" const clap_plugin_entry clap_entry{kClapVersion, entryInit, entryDeinit, entryFactory};
