#pragma once

namespace quor::gui {

class CControl;
class CDrawContext;

// Told about a control's user changes. All calls come on the UI thread.
class CControlListener {
public:
    virtual ~CControlListener() = default;

    // [UI thread] The user changed the control's value. Controls call it
    // outside drawing, so the context is null.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // [UI thread] A user gesture on the control begins or ends; every begin
    // is followed by exactly one end.
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

} // namespace quor::gui
