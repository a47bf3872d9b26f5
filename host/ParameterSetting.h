#pragma once

#include <string>

namespace quor {

// One parameter given a value by name, identifier or index, with where the
// setting came from ("demo.patch line 4", "--param") for error messages. A
// plain number is the normalised value, 0 to 1, for any plug-in; any other
// text ("800 Hz", "Saw", "-6 dB", "on") is the value as Quor's display shows
// it, kept as written in `text` until the instrument reads it.
struct ParameterSetting {
    std::string parameter;
    float value = 0.0f;
    std::string origin;
    std::string text; // empty for a normalised value

    bool isNormalised() const { return text.empty(); }
};

} // namespace quor
