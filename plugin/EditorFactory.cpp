#include "plugin/EditorFactory.h"

namespace quor {

// No window yet: the editor joins the instrument here, and only here.
std::unique_ptr<AEffEditor> createEditor(Quor& /*effect*/) {
    return nullptr;
}

} // namespace quor
