#pragma once

#include "clap/ClapAbi.h"
#include "core/HostValues.h"
#include "core/ParameterTable.h"

#include <optional>

namespace quor::clapparams {

// How the parameters look to a CLAP host. Continuous parameters and switches
// take their normalised value (0 to 1) as their CLAP value; lists are
// stepped over their entry indices, since a host offers a stepped
// parameter's integers only, and a 0-1 range would leave it the first and
// last entry.

struct Range {
    double min = 0.0;
    double max = 1.0;
    double defaultValue = 0.0;
    bool stepped = false;
};

// [any thread]
Range rangeOf(ParameterIndex index) noexcept;
clap_param_info_flags flagsOf(ParameterIndex index) noexcept;

// [any thread] The CLAP value of a normalised value, and back: nothing for a
// value that is not a number.
inline double toClap(ParameterIndex index, float normalised) noexcept {
    return hostFromNormalised(index, normalised, ListScale::entryIndex);
}
inline std::optional<float> toNormalised(ParameterIndex index, double value) noexcept {
    return normalisedFromHost(index, value, ListScale::entryIndex);
}

} // namespace quor::clapparams
