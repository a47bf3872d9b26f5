#include "plugin/EditorFactory.h"

#include "editor/UserInterface.h"

namespace quor {

// The editor joins the instrument here, and only here.
std::unique_ptr<AEffEditor> createEditor(Quor& effect) {
    return std::make_unique<UserInterface>(effect);
}

} // namespace quor
