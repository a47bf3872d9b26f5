#pragma once

#include "core/ParameterTable.h"
#include "host/ParameterSetting.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// Applies settings as a musician writes them for Quor: a parameter by its
// symbol ("filter_cutoff"), either of its names or its index, a value as the
// display shows it ("800 Hz", "Saw", "-6 dB", "3/16", "on") or normalised.
// The filter's pass and slope types land first, as a host restoring state
// does, so the settings that follow them mean what they say whatever their
// order; the rest keep theirs. Values in units are read with the instrument
// core's own parse, in the filter mode the settings choose.
class SettingApplier {
public:
    // A setting from NAME and the text after '=', as a patch line or --param
    // gives it. A plain number must be a normalised value from 0 to 1; any
    // other text must be a value of the named Quor parameter in some filter
    // mode. Throws HostError naming the origin otherwise.
    static ParameterSetting read(std::string name, std::string_view value, std::string origin);

    using Apply = std::function<void(ParameterIndex index, float normalised)>;

    // Calls apply once per setting, in the order above; throws HostError,
    // before applying anything, for an unknown name or an unreadable value.
    // Answers warnings: a setting made twice (the last wins) and one that the
    // chosen filter mode does not use.
    static std::vector<std::string> apply(const std::vector<ParameterSetting>& settings,
                                          const Apply& apply);
};

} // namespace quor
