/*
 * Bridges the editor's integer indices to the session's parameter values.
 */
#include "format/SessionEditorModel.h"

namespace quor {

float SessionEditorModel::value(std::int32_t index) const {
    // Looked up before the cast, so an unknown index gives 0.
    return findParameter(index) != nullptr ? session.value(static_cast<ParameterIndex>(index))
                                           : 0.0f;
}

} // namespace quor
