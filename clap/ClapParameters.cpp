/*
 * Builds the range and flags a CLAP host sees for a parameter from its table row and entry count.
 */
#include "clap/ClapParameters.h"

#include <cstddef>

namespace quor::clapparams {

Range rangeOf(ParameterIndex index) noexcept {
    const Parameter& row = parameterTable[static_cast<std::size_t>(index)];
    // A list of 5 entries runs from 0 to 4 in whole steps; a count of 0 means the parameter is no
    // list.
    if (const std::size_t entries = entryCount(index); entries != 0) {
        return {0.0, static_cast<double>(entries - 1), toClap(index, row.defaultValue), true};
    }
    return {0.0, 1.0, static_cast<double>(row.defaultValue), row.kind == ParameterKind::toggle};
}

clap_param_info_flags flagsOf(ParameterIndex index) noexcept {
    clap_param_info_flags flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (rangeOf(index).stepped) {
        flags |= CLAP_PARAM_IS_STEPPED;
    }
    if (entryCount(index) != 0) {
        flags |= CLAP_PARAM_IS_ENUM;
    }
    return flags;
}

} // namespace quor::clapparams
