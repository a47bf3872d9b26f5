#pragma once

#include <string>

namespace quor {

// One parameter given a normalised value by name or index, with where the
// setting came from ("demo.patch line 4", "--param") for error messages.
struct ParameterSetting {
    std::string parameter;
    float value = 0.0f;
    std::string origin;
};

} // namespace quor
