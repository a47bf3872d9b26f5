#pragma once

#include "vst/AEffEditor.h"

#include <memory>

namespace quor {

class Quor;

// The one place where the plug-in gets its window. The effect works in full
// without one: every use of the editor first tests that it exists.
std::unique_ptr<AEffEditor> createEditor(Quor& effect);

} // namespace quor
