/*
 * Forwards the editor's reads and gestures to the plug-in or straight to its core, keeping no
 * values of its own, so a read gives the current state. An edit runs beginEdit, performEdit for
 * each new value, then endEdit.
 */
#include "plugin/QuorEditorModel.h"

#include "plugin/Quor.h"

namespace quor {

float QuorEditorModel::value(std::int32_t index) const {
    return quor.getParameter(index);
}

DisplayText QuorEditorModel::readoutText(std::int32_t index) const {
    // Returns the core's DisplayText directly, without the character buffer Quor::getReadoutText
    // needs.
    return quor.getInstrument().readoutText(index);
}

std::string_view QuorEditorModel::label(std::int32_t index) const {
    return quor.getInstrument().label(index);
}

bool QuorEditorModel::isResonanceInUse() const {
    return quor.isResonanceInUse();
}

bool QuorEditorModel::isCentreWidthInUse() const {
    return quor.isCentreWidthInUse();
}

void QuorEditorModel::beginEdit(std::int32_t index) {
    quor.beginEdit(index);
}

// setParameterAutomated applies the value, which shows it in the editor, and
// tells the host.
void QuorEditorModel::performEdit(std::int32_t index, float value) {
    quor.setParameterAutomated(index, value);
}

void QuorEditorModel::endEdit(std::int32_t index) {
    quor.endEdit(index);
}

} // namespace quor
