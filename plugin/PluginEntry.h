#pragma once

#include "vst/AudioEffect.h"
#include "vst/VstAbi.h"

namespace quor {

// Creates one instrument on the heap for the given host. The host deletes it
// through effClose.
AudioEffect* createEffectInstance(vst::HostCallback host);

// What the exported entry points do: checks that the host speaks the
// interface (a version answer of 0 means it does not) and hands over a new
// instrument's descriptor, or null. Nothing thrown gets past it.
vst::AEffect* enterPlugin(vst::HostCallback host) noexcept;

} // namespace quor
