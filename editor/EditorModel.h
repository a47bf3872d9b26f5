#pragma once

#include "core/DisplayText.h"

#include <cstdint>
#include <string_view>

namespace quor {

// What the editor panel needs of the instrument it shows, whichever plug-in
// format hosts it: the values and texts of the parameters (by index), which
// of the two filter parameters sharing a knob is in use, and a way to hand
// the user's gestures to the host. Changes that reach the instrument from
// elsewhere come back to the panel through EditorPanel::showChange/postChange.
class EditorModel {
public:
    virtual ~EditorModel() = default;

    // [any thread] As the instrument reads them back now.
    virtual float value(std::int32_t index) const = 0;
    // [any thread] The read-out's value text and unit.
    virtual DisplayText readoutText(std::int32_t index) const = 0;
    virtual std::string_view label(std::int32_t index) const = 0;
    virtual bool isResonanceInUse() const = 0;
    virtual bool isCentreWidthInUse() const = 0;

    // [UI thread] A user gesture on a parameter: begin, each change, end.
    // performEdit applies the value and tells the host, which records it as
    // automation; the panel then hears of it as of any other change.
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void performEdit(std::int32_t index, float value) = 0;
    virtual void endEdit(std::int32_t index) = 0;
};

} // namespace quor
