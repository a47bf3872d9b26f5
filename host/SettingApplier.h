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
// display shows it ("800 Hz", "Saw", "-6 dB", "3/16", "on") or normalised
// ("norm:0.25"). The filter's pass and slope types land first, as a host
// restoring state does, so the settings that follow them mean what they say
// whatever their order; the rest keep theirs. Values in units are read with
// the instrument core's own parse, in the filter mode the settings choose.
// Errors throw UsageError, so a bad value from a patch file, --param or
// --automate ends the program alike. [one thread: the caller's]
class SettingApplier {
public:
    // A setting from NAME and the text after '=', as a patch line or --param
    // gives it. Throws UsageError naming the origin for a value that no
    // parameter of that name can take.
    static ParameterSetting read(std::string name, std::string_view value, std::string origin);

    using Apply = std::function<void(ParameterIndex index, float normalised)>;

    // Calls apply once per setting, in the order above; throws UsageError,
    // before applying anything, for an unknown name or an unreadable value.
    // Answers warnings: a value beyond the range (naming the value used), a
    // ratio the display never shows, a bare number from 0 to 1 that the
    // display would read otherwise, a setting made twice (the last wins) and
    // one that the chosen filter mode does not use.
    static std::vector<std::string> apply(const std::vector<ParameterSetting>& settings,
                                          const Apply& apply);

    // The normalised value of `value` for its parameter, read in the filter
    // mode that `settings` leave; appends its warnings. Throws as apply().
    static float valueAfter(const std::vector<ParameterSetting>& settings,
                            const ParameterSetting& value, std::vector<std::string>& warnings);
};

} // namespace quor
