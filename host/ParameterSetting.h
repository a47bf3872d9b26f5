#pragma once

#include <string>

namespace quor {

// One parameter given a value by name, identifier or index, with where the
// setting came from ("demo.patch line 4", "--param") for messages. The value
// is written in one of three ways:
// - normalised: "norm:0.25", the 0-to-1 value hosts store, for any plug-in;
// - a bare number ("0.8", "800"): for Quor, the value as the display shows it,
//   except that one from 0 to 1 keeps the normalised meaning older patch files
//   give it, with a warning wherever the display would read it otherwise;
//   for any other plug-in, a normalised value;
// - any other text ("800 Hz", "Saw", "-6 dB", "on"): the value as Quor's
//   display shows it.
// `text` keeps what was written until the instrument reads it.
struct ParameterSetting {
    enum class Form { normalised, number, text };

    std::string parameter;
    std::string origin;
    std::string text;
    Form form = Form::normalised;
    // The normalised value, or the bare number as written.
    double number = 0.0;

    // A value any plug-in takes as it is: normalised, or a bare number from 0 to 1.
    bool isNormalised() const {
        return form == Form::normalised || (form == Form::number && number >= 0.0 && number <= 1.0);
    }
};

} // namespace quor
