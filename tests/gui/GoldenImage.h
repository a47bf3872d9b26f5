#pragma once

#include "gui/CPixelBuffer.h"

#include <string>

namespace quor::gui::test {

// Compares a picture pixel for pixel with <directory>/<name>.png. With
// QUOR_UPDATE_GOLDEN=1 in the environment the picture is written there
// instead and the comparison passes.
void expectMatchesGolden(const CPixelBuffer& picture, const std::string& directory,
                         const std::string& name);

} // namespace quor::gui::test
