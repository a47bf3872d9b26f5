#pragma once

namespace quor::gui {

// Buttons and modifier keys of a mouse event, or-ed together. A press or
// release names the button it is about; a move names the buttons held.
enum CButton : unsigned {
    kLButton = 1u << 0,
    kMButton = 1u << 1,
    kRButton = 1u << 2,
    kShift = 1u << 3,
    kControl = 1u << 4,
    kAlt = 1u << 5,
};

// What a view made of a mouse event. A press that a view handles makes it
// the receiver of every move and the release that follow it.
enum class CMouseEventResult { kMouseEventNotHandled, kMouseEventHandled };

} // namespace quor::gui
