#pragma once

#include "editor/EditorModel.h"

namespace quor {

class Quor;

// The editor panel's view of the VST 2 plug-in: values and texts from the
// shared core, the user's gestures to the host as automation with its
// begin/end brackets.
class QuorEditorModel : public EditorModel {
public:
    explicit QuorEditorModel(Quor& effect) : quor(effect) {}

    // [any thread]
    float value(std::int32_t index) const override;
    DisplayText readoutText(std::int32_t index) const override;
    std::string_view label(std::int32_t index) const override;
    bool isResonanceInUse() const override;
    bool isCentreWidthInUse() const override;
    // [UI thread]
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;

private:
    Quor& quor;
};

} // namespace quor
