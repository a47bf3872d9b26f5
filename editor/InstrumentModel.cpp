#include "editor/InstrumentModel.h"

#include "editor/EditorPanel.h"

namespace quor {

void InstrumentModel::performEdit(std::int32_t index, float value) {
    const std::optional<float> taken = instrument.setParameter(index, value);
    // As a plug-in shows it: a change the filter's mode dropped is not shown.
    if (taken && panel != nullptr && instrument.isInUse(index)) {
        panel->showChange(index, *taken);
    }
}

} // namespace quor
