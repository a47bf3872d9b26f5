#pragma once

#include "tools/artwork/TextRenderer.h"

#include <string>

namespace quor::artwork {

// The two faces the artwork uses: Liberation Sans, regular and bold.
struct Fonts {
    explicit Fonts(const std::string& directory)
        : regular(directory + "/LiberationSans-Regular.ttf"),
          bold(directory + "/LiberationSans-Bold.ttf") {}

    TextRenderer regular;
    TextRenderer bold;
};

} // namespace quor::artwork
