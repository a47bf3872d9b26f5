#pragma once

#include "core/Instrument.h"
#include "editor/EditorModel.h"

namespace quor {

class EditorPanel;

// The panel's model when the instrument core is at hand and no host needs to
// hear of edits: tools that draw the panel, tests that build a reference
// picture, and a user interface keeping its own copy of the values. An edit
// applies to the instrument and comes back to the attached panel as a
// plug-in's change would.
class InstrumentModel : public EditorModel {
public:
    explicit InstrumentModel(Instrument& instrument) : instrument(instrument) {}

    // [UI thread] The panel that hears of the edits; null for none.
    void attach(EditorPanel* shown) { panel = shown; }

    // [any thread]
    float value(std::int32_t index) const override { return instrument.getParameter(index); }
    DisplayText readoutText(std::int32_t index) const override {
        return instrument.readoutText(index);
    }
    std::string_view label(std::int32_t index) const override { return instrument.label(index); }
    bool isResonanceInUse() const override { return instrument.isResonanceInUse(); }
    bool isCentreWidthInUse() const override { return instrument.isCentreWidthInUse(); }
    // [UI thread]
    void beginEdit(std::int32_t /*index*/) override {}
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t /*index*/) override {}

private:
    Instrument& instrument;
    EditorPanel* panel = nullptr;
};

} // namespace quor
