#pragma once

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace quor {

class VstPlugin;

// What a plug-in tells a host about itself, as text: its identity, then every
// parameter's name, label, value and display text as the instance stands, then
// the same texts with the parameter set to each probe value. Each probe is
// taken on a fresh instance, so one probe never leaves its state behind for
// the next (a parameter's texts may depend on the others). The text depends
// only on what the plug-in answers, so two builds of one plug-in can be
// compared line by line. [setup thread]
class ParameterListing {
public:
    // A new instance of the plug-in, prepared as the listing should see it.
    using InstanceFactory = std::function<std::unique_ptr<VstPlugin>()>;

    static constexpr std::array<float, 5> kProbeValues{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

    // Throws what the factory throws (HostError).
    static void write(std::ostream& out, const InstanceFactory& freshInstance);

private:
    static void writeIdentity(std::ostream& out, VstPlugin& plugin);
    static void writeParameter(std::ostream& out, VstPlugin& plugin, int index,
                               const std::string& prefix);
};

} // namespace quor
