// The DSP binary's one exported entry point, lv2_descriptor, and the
// descriptor's calls, each handed to the plug-in class. Only Quor_dsp is
// built from this file (with default visibility; its version script keeps
// everything else local).

#include "lv2/Lv2Plugin.h"

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>

namespace {

using quor::lv2::Lv2Plugin;

Lv2Plugin* pluginOf(LV2_Handle handle) {
    return static_cast<Lv2Plugin*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    return Lv2Plugin::create(sampleRate, features).release();
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
    pluginOf(handle)->connectPort(port, data);
}

void activate(LV2_Handle handle) {
    pluginOf(handle)->activate();
}

void run(LV2_Handle handle, std::uint32_t frames) {
    pluginOf(handle)->run(frames);
}

void deactivate(LV2_Handle handle) {
    pluginOf(handle)->deactivate();
}

void cleanup(LV2_Handle handle) {
    delete pluginOf(handle);
}

const void* extensionData(const char*) {
    return nullptr;
}

const LV2_Descriptor descriptor{
    quor::lv2::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup,
    extensionData};

} // namespace

// LV2_SYMBOL_EXPORT gives C linkage and default visibility.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
