/*
 * Feeds the built-in preset bank to a host through CLAP's C function tables. The host gets the
 * factory, reads the descriptor, and creates a provider bound to its indexer. The provider's init
 * step declares the file type and the location, and its metadata step then walks the bank and
 * reports each preset to a receiver. The indexer pointer is the state a provider carries between
 * these calls; the descriptors are constants shared by all providers.
 */
#include "clap/ClapPresetDiscovery.h"

#include "bank/FactoryBank.h"
#include "clap/ClapPlugin.h"
#include "core/ProductInfo.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

namespace quor {

namespace {

const clap_preset_discovery_provider_descriptor kDescriptor{
    kClapVersion, ClapPresetDiscovery::kProviderId, "Quor factory presets",
    product::kVendor.data()};

// The patch files the bank is written in, for a host that also indexes a
// user's own files.
const clap_preset_discovery_filetype kPatchFile{"Quor patch",
                                                "Quor settings as quor-render reads them", "patch"};

// The path is null because the presets have no file of their own; readMetadata accepts this kind
// of location only with a null path.
const clap_preset_discovery_location kBankLocation{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
                                                   ClapPresetDiscovery::kLocationName,
                                                   CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};

// The provider_data pointer inside clap leads back to the enclosing object, which is how
// providerOf finds the indexer. A copied Provider would still point at the one it was copied from.
struct Provider {
    clap_preset_discovery_provider clap{};
    const clap_preset_discovery_indexer* indexer = nullptr;
};

const Provider& providerOf(const clap_preset_discovery_provider* provider) {
    return *static_cast<const Provider*>(provider->provider_data);
}

// Stops at the first refusal and reports it. The two callbacks need no null test here, since
// createProvider makes no provider without them.
bool declare(const clap_preset_discovery_provider* provider) noexcept {
    const clap_preset_discovery_indexer* indexer = providerOf(provider).indexer;
    return indexer->declare_filetype(indexer, &kPatchFile) &&
           indexer->declare_location(indexer, &kBankLocation);
}

// Frees what createProvider allocated. The pointer passed in lies inside that object, so it is
// dangling once this returns.
void destroy(const clap_preset_discovery_provider* provider) noexcept {
    delete &providerOf(provider);
}

std::string lowerCase(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be; hence the step through unsigned char.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool readMetadata(const clap_preset_discovery_provider* /*provider*/, std::uint32_t locationKind,
                  const char* location,
                  const clap_preset_discovery_metadata_receiver* receiver) noexcept {
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location != nullptr ||
        receiver == nullptr) {
        return false;
    }
    const clap_universal_plugin_id plugin{"clap", ClapPlugin::kId};
    // Building the strings can run out of memory, and an exception leaving a noexcept function
    // would end the host's process.
    try {
        for (const FactoryPreset& preset : FactoryBank::presets()) {
            const std::string name(preset.name);
            const std::string key(preset.key);
            // The calls below describe the preset begun here, until the next begin_preset. A
            // refusal means the receiver wants no more, which still counts as success.
            if (!receiver->begin_preset(receiver, name.c_str(), key.c_str())) {
                break;
            }
            receiver->add_plugin_id(receiver, &plugin);
            receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
            receiver->add_creator(receiver, product::kVendor.data());
            receiver->set_description(receiver, std::string(preset.description).c_str());
            receiver->add_feature(receiver, lowerCase(preset.category).c_str());
        }
    } catch (...) {
        return false;
    }
    return true;
}

const void* noExtension(const clap_preset_discovery_provider*, const char*) noexcept {
    return nullptr;
}

std::uint32_t providerCount(const clap_preset_discovery_factory*) noexcept {
    return 1;
}

const clap_preset_discovery_provider_descriptor* descriptorAt(const clap_preset_discovery_factory*,
                                                              std::uint32_t index) noexcept {
    return index == 0 ? &kDescriptor : nullptr;
}

const clap_preset_discovery_provider* createProvider(const clap_preset_discovery_factory*,
                                                     const clap_preset_discovery_indexer* indexer,
                                                     const char* providerId) noexcept {
    // The null test on providerId has to come before strcmp reads it.
    if (indexer == nullptr || providerId == nullptr ||
        std::strcmp(providerId, ClapPresetDiscovery::kProviderId) != 0 ||
        indexer->declare_filetype == nullptr || indexer->declare_location == nullptr) {
        return nullptr;
    }
    auto* provider = new (std::nothrow) Provider;
    if (provider == nullptr) {
        return nullptr;
    }
    provider->indexer = indexer;
    // Passing provider as the second member sets provider_data. The host owns the result until it
    // calls destroy.
    provider->clap = {&kDescriptor, provider, declare, destroy, readMetadata, noExtension};
    return &provider->clap;
}

const clap_preset_discovery_factory kFactory{providerCount, descriptorAt, createProvider};

} // namespace

const clap_preset_discovery_factory& ClapPresetDiscovery::factory() {
    return kFactory;
}

} // namespace quor
