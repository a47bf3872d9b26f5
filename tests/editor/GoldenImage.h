#pragma once

#include "gui/CPixelBuffer.h"

#include <string>

namespace quor::test {

// Compares a picture pixel for pixel with tests/editor/golden/<name>.png. With
// QUOR_UPDATE_GOLDEN=1 in the environment the picture is written there
// instead and the comparison passes.
void expectMatchesGolden(const gui::CPixelBuffer& picture, const std::string& name);

} // namespace quor::test
