/*
 * Asks the host for its version before building anything, then returns the new instrument's
 * descriptor.
 */
#include "plugin/PluginEntry.h"

#include "plugin/Quor.h"

namespace quor {

AudioEffect* createEffectInstance(vst::HostCallback host) {
    return new Quor(host);
}

vst::AEffect* enterPlugin(vst::HostCallback host) noexcept {
    if (host == nullptr) {
        return nullptr;
    }
    // Without the catch, noexcept would turn a throwing constructor into std::terminate, ending
    // the host's process.
    try {
        if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        AudioEffect* const effect = createEffectInstance(host);
        return effect != nullptr ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace quor
