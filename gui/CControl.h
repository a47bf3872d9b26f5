#pragma once

#include "gui/CControlListener.h"
#include "gui/CView.h"

namespace quor::gui {

// A view with a value the user can change, a tag naming it to its listener
// and the bracket of begin/end notifications around each user gesture.
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, int tag, CBitmap* background = nullptr);

    // [UI thread] Stores the value, held to [getMin(), getMax()]; a value
    // that is not a number gives the minimum. The control is redrawn at the
    // next idle if the value differs from the one last drawn.
    void setValue(float value);
    float getValue() const { return value; }
    float getMin() const { return min; }
    float getMax() const { return max; }

    int getTag() const { return tag; }
    void setTag(int tag) { this->tag = tag; }
    CControlListener* getListener() const { return listener; }
    void setListener(CControlListener* listener) { this->listener = listener; }

    // [UI thread] Bracket a user gesture for the listener. A begin while a
    // gesture is open, or an end without one, is ignored, so the listener
    // always sees them in pairs.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return editing; }

    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    // A control taken out of the frame mid-gesture ends the gesture.
    void removed(CFrame* frame) override;

protected:
    void setMax(float max);
    // Takes a value the user chose: stores it and, if that changed the
    // value, tells the listener. Returns whether the value changed.
    bool changeValueByUser(float value);
    void notifyValueChanged();

private:
    CControlListener* listener;
    int tag;
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    float drawnValue = 0.0f;
    bool editing = false;
};

} // namespace quor::gui
